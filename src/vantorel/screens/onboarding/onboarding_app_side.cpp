#include "vantorel/screens/onboarding/onboarding_app_side.h"

#include <QLocale>

#include <map>

#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/overview/rows/project_overview.h"
#include "qevkit/review/config/qev_config_store.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/services/overview/overview_refresh_service.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/decisions/decisions_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/overview/overview_state.h"
#include "vantorel/state/reviews/reviews_state.h"
#include "vantorel/state/settings/settings_tab_request.h"

namespace vantorel {

namespace {

std::optional<qevkit::HonestState::Kind> onboardingStateOf(const qevkit::OverviewStanding& standing) {
    switch (standing.kind) {
        case qevkit::OverviewStanding::Kind::review: return standing.review;
        case qevkit::OverviewStanding::Kind::noReviewSetUp: return qevkit::HonestState::Kind::neverOpened;
        case qevkit::OverviewStanding::Kind::notWatched:
        case qevkit::OverviewStanding::Kind::notReadYet: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

OnboardingAppSide::OnboardingAppSide(AppState& state, QWidget* window, OnboardingOverlay::Options options,
                                     QObject* parent)
    : QObject(parent), state_(state) {
    using namespace qevkit::onboarding;
    const qevkit::AppPaths& paths = state.context().paths;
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
        {},
        std::nullopt,
        writer,
        &qevkit::L10n::shared(),
        state.context().clock};
    model_ = std::make_unique<OnboardingFlowModel>(std::move(host));
    auto closed = std::move(options.onClosed);
    options.onClosed = [this, closed] {
        engine_->welcomeClosed();
        if (closed) closed();
    };
    overlay_ = new OnboardingOverlay(*model_, window, std::move(options));
    connect(&state.overview(), &OverviewState::snapshotChanged, this, [this] {
        if (reading_) publishProjects();
    });
}

OnboardingAppSide::~OnboardingAppSide() { delete overlay_.data(); }

void OnboardingAppSide::presentAtLaunch() {
    model_->presentIfNeeded();
    if (model_->phase() == qevkit::onboarding::OnboardingFlowModel::Phase::scene) readProjects();
}

void OnboardingAppSide::reopenFromMenu() {
    model_->reopen();
    readProjects();
}

// The discovery runs on the worker pool; its snapshot comes back here.
void OnboardingAppSide::readProjects() {
    reading_ = true;
    state_.overviewRefresh().refresh(state_.configuration().qevConfig().watchRoots);
}

void OnboardingAppSide::publishProjects() {
    const auto& snapshot = state_.overview().snapshot();
    if (!snapshot.discoveryRan) return;
    reading_ = false;
    std::map<std::string, std::int64_t> verdicts;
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
    rows_ = std::move(out);
    model_->refreshProjects();
}

}  // namespace vantorel
