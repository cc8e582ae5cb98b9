/*
 * Ties the onboarding flow model to the application's state: the constructor builds the engine
 * store, the host of stores and callbacks, the flow model and the overlay, and listens to the
 * overview state. Opening the flow, at launch or from the menu, first hands it the assistant's
 * port when the console runs, then calls readProjects, which sets reading_ and starts a discovery.
 * The overview's next snapshot signal makes publishProjects turn the snapshot into the projects
 * the flow offers and clear reading_. Folders added from the flow are watched, the review state is
 * refreshed and the projects are read again.
 */
#include "vantorel/screens/onboarding/onboarding_app_side.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLocale>

#include <map>

#include "ivukit/cast/copy/ivu_onboarding_port.h"
#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "ivukit/voice/casting/ivu_casting.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/overview/rows/project_overview.h"
#include "qevkit/review/config/qev_config_store.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/onboarding/onboarding_voice_picker.h"
#include "vantorel/services/assistant/ivu_console.h"
#include "vantorel/services/overview/overview_refresh_service.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/decisions/decisions_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/overview/overview_state.h"
#include "vantorel/state/reviews/reviews_state.h"
#include "vantorel/state/settings/settings_tab_request.h"

namespace vantorel {

namespace {

// Review standings pass through, a project with no review set up shows as never opened, and
// unwatched or not yet read projects carry no state.
std::optional<qevkit::HonestState::Kind> onboardingStateOf(const qevkit::OverviewStanding& standing) {
    switch (standing.kind) {
        case qevkit::OverviewStanding::Kind::review: return standing.review;
        case qevkit::OverviewStanding::Kind::noReviewSetUp: return qevkit::HonestState::Kind::neverOpened;
        case qevkit::OverviewStanding::Kind::notWatched:
        case qevkit::OverviewStanding::Kind::notReadYet: return std::nullopt;
    }
    // Reached only for a value outside the enum.
    return std::nullopt;
}

// The same dialog the review pipeline adds watched folders with.
QStringList pickFoldersWithDialog(QWidget* parent, const QString& start) {
    QFileDialog dialog(parent, QString::fromStdString(qevkit::L10n::shared().t("vl.qev.chooseOneOrMoreGit")), start);
    dialog.setFileMode(QFileDialog::Directory);
    // The non-native dialog is needed for findChildren to reach its item views, which are then
    // switched to multi-select.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(qevkit::L10n::shared().t("vl.qev.addRepo")));
    for (auto* view : dialog.findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cancelling gives an empty list, which addFolders treats as nothing to add.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

}  // namespace

OnboardingAppSide::OnboardingAppSide(AppState& state, QWidget* window, OnboardingOverlay::Options options,
                                     Hooks hooks, QObject* parent)
    : QObject(parent), state_(state), hooks_(std::move(hooks)), window_(window) {
    using namespace qevkit::onboarding;
    const qevkit::AppPaths& paths = state.context().paths;
    // One writer name, shared by the engine store and the host.
    const std::string writer = qevkit::QevConfigStore::writer();
    // Closing the flow after choosing an own key opens the settings window
    // on its AI-engine tab.
    engine_ = std::make_shared<OnboardingEngineStore>(
        qevkit::SharedSettings::inSupportFolder(paths.supportFolder, state.context().clock), writer,
        [&state] {
            SettingsTabRequest::shared().send(qevkit::SettingsTab::zephraai);
            state.navigation().setPendingSettingsWindow(true);
        },
        state.context().clock);
    std::optional<std::string> catalogs = qevkit::L10n::bundledCatalogFolder(paths);
    OnboardingHost host{
        OnboardingScript::vantorel(),
        OnboardingGateStore(OnboardingGateStore::defaultPath(OnboardingApp::vantorel, paths.supportFolder),
                            OnboardingApp::vantorel, qevkit::L10n::shared()),
        qevkit::crew::CompanyProfileStore(qevkit::crew::CompanyProfileStore::defaultPath(paths.supportFolder)),
        qevkit::LanguageSetting(qevkit::SharedLanguage::inSupportFolder(paths.supportFolder),
                                [] {
                                    // The system's UI languages, in the system's order of
                                    // preference.
                                    std::vector<std::string> preferred;
                                    for (const QString& language : QLocale::system().uiLanguages())
                                        preferred.push_back(language.toStdString());
                                    return preferred;
                                }),
        [catalogs] { return qevkit::LanguageSetting::offered(catalogs, qevkit::EnglishFloor::table()); },
        qevkit::SharedSettings::inSupportFolder(paths.supportFolder, state.context().clock),
        nullptr,
        engine_,
        [this] { return rows_; },
        [&state](const std::string& folder) { state.addQevWatchRoot(folder); },
        [this] { addFolders(); },
        std::nullopt,
        writer,
        &qevkit::L10n::shared(),
        state.context().clock};
    model_ = std::make_unique<OnboardingFlowModel>(std::move(host));
    options.fleetKind = [this] {
        IvuConsole* running = console();
        // With no console running the orbs show a fleet that was never opened.
        return running ? running->state().fleetKind() : qevkit::HonestState::Kind::neverOpened;
    };
    options.makeVoicePicker = [this](const std::string& personaId) { return voicePicker(personaId); };
    options.home = paths.home;
    auto closed = std::move(options.onClosed);
    // Wraps the caller's handler so the engine store hears of the close first, then the caller
    // does.
    options.onClosed = [this, closed] {
        engine_->welcomeClosed();
        if (closed) closed();
    };
    overlay_ = new OnboardingOverlay(*model_, window, std::move(options));
    // The projects read, whether or not they differ from the last reading.
    const auto read = [this] {
        if (reading_) publishProjects();
    };
    // reading_ gates both signals, so snapshots that arrive when no read was asked for are
    // ignored.
    connect(&state.overview(), &OverviewState::snapshotChanged, this, read);
    connect(&state.overview(), &OverviewState::snapshotConfirmed, this, read);
}

// If the window already destroyed the overlay the QPointer is null and the delete does nothing;
// otherwise the overlay goes here, before model_, which it holds a reference to.
OnboardingAppSide::~OnboardingAppSide() { delete overlay_.data(); }

IvuConsole* OnboardingAppSide::console() const { return hooks_.console ? hooks_.console() : nullptr; }

void OnboardingAppSide::reachAssistant() {
    // The port is made once: only on an opening while the console runs and no port is set yet.
    if (model_->host().ivu || !console()) return;
    // The console's voice is asked for at each call: it may end before the flow does.
    model_->host().ivu = std::make_shared<ivukit::IvuOnboardingPort>(
        [this]() -> ivukit::IvuVoiceRuntime* {
            IvuConsole* running = console();
            return running ? running->parts().voice.get() : nullptr;
        },
        ivukit::IvuCasting::live(state_.context().paths.supportFolder),
        std::string(ivukit::IvuPersonaDefaults::hostDefaultId));
}

QWidget* OnboardingAppSide::voicePicker(const std::string& personaId) {
    // Null when the host's port is not this kind; the flow then gets no picker.
    auto port = std::dynamic_pointer_cast<ivukit::IvuOnboardingPort>(model_->host().ivu);
    IvuConsole* running = console();
    if (!port || !running) return nullptr;
    const auto& parts = running->parts();
    return makeOnboardingVoicePicker(*port, parts.voice,
                                     parts.setupScript ? parts.setupScript() : std::nullopt, personaId);
}

// Chosen folders join the watched ones the way the review pipeline adds
// them; the list is read again so they show as watched.
void OnboardingAppSide::addFolders() {
    const QString start = QString::fromStdString(state_.context().paths.home);
    // A set hook replaces the folder dialog.
    const QStringList chosen = hooks_.pickFolders ? hooks_.pickFolders(window_, start)
                                                  : pickFoldersWithDialog(window_, start);
    if (chosen.isEmpty()) return;
    // Every chosen folder is added before a single refresh.
    for (const QString& folder : chosen) state_.addQevWatchRoot(folder.toStdString());
    state_.refreshQev();
    readProjects();
}

void OnboardingAppSide::presentAtLaunch() {
    reachAssistant();
    model_->presentIfNeeded();
    // presentIfNeeded may leave the flow closed; the phase check starts a discovery only when a
    // scene shows.
    if (model_->phase() == qevkit::onboarding::OnboardingFlowModel::Phase::scene) readProjects();
}

void OnboardingAppSide::reopenFromMenu() {
    reachAssistant();
    model_->reopen();
    // Reopening always shows the flow, so projects are always read.
    readProjects();
}

// The discovery runs on the worker pool; its snapshot comes back here.
void OnboardingAppSide::readProjects() {
    // Set before the refresh so the snapshot signal it leads to gets published.
    reading_ = true;
    state_.overviewRefresh().refresh(state_.configuration().qevConfig().watchRoots);
}

void OnboardingAppSide::publishProjects() {
    const auto& snapshot = state_.overview().snapshot();
    // A snapshot from before discovery ran leaves reading_ set, so a later signal can still
    // publish.
    if (!snapshot.discoveryRan) return;
    reading_ = false;
    std::map<std::string, std::int64_t> verdicts;
    // Verdicts counted per review id: three verdicts on one review give it 3, and the lambda gives
    // 0 to a review with none.
    for (const auto& verdict : state_.reviews().qevSeatVerdicts()) ++verdicts[verdict.reviewID];
    const auto rows = qevkit::ProjectOverview::rows({snapshot.discovered,
                                                     state_.reviews().qevReviews(),
                                                     state_.decisions().driftRows(),
                                                     state_.context().paths.home,
                                                     qevkit::L10nFormat::systemTimeZone(),
                                                     [&verdicts](const qevkit::QevReview& review) {
                                                         const auto it = verdicts.find(review.id);
                                                         return it == verdicts.end() ? std::int64_t{0} : it->second;
                                                     },
                                                     state_.reviews().qevStatus().lastScan.has_value(),
                                                     state_.decisions().scanned(),
                                                     {},
                                                     nullptr});
    std::vector<qevkit::onboarding::OnboardingProject> out;
    for (const auto& row : rows) out.push_back({row.root, row.name, row.watched, onboardingStateOf(row.standing)});
    // rows_ is replaced before the model is told to refresh, because the host's rows callback
    // reads it.
    rows_ = std::move(out);
    model_->refreshProjects();
}

}  // namespace vantorel
