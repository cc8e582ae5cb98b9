/*
 * Builds the bylaw screens over the application state. makeBylawDestination wires the screen
 * model's parts to the clipboard, the file manager, the navigation, team and bylaw state, the
 * keyring and the team cloud, and the worker pool, then wraps the model and its view in one
 * widget. makeBylawSettingsPane does the same for the settings model, with a smaller set of parts.
 * measureBylawReachOnPool measures the stored document's reach without any screen. All three
 * capture the AppState by reference, so the state must outlive every widget and pool job they
 * create.
 */
#include "vantorel/screens/bylaw/bylaw_destination.h"

#include <QApplication>
#include <QClipboard>
#include <QVBoxLayout>

#include "qevkit/bylaw/cloud/team_cloud_bylaw_http.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/bylaw/bylaw_settings_model.h"
#include "vantorel/screens/bylaw/bylaw_settings_pane.h"
#include "vantorel/screens/bylaw/bylaw_view.h"
#include "vantorel/services/opening/file_manager_reveal.h"
#include "vantorel/services/teamcloud/team_cloud_hooks.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/bylaw/bylaw_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/team/team_state.h"

namespace vantorel {

namespace {

// Every caller reads the roster from the same support folder, so the screen, the settings tab and
// the start-up measure see the same crew.
std::function<qevkit::BylawCrew()> destinationCrewOnDuty(const AppState& state) {
    return crewOnDutyFrom(state.context().paths.supportFolder);
}

// Owns the model for as long as the view shows it.
class BylawDestination : public QWidget {
public:
    // The model is made before the view, because BylawView is handed a reference to it and must
    // never outlive it.
    BylawDestination(BylawScreenParts parts, QWidget* parent = nullptr)
        : QWidget(parent), model_(std::make_unique<BylawScreenModel>(std::move(parts))) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new BylawView(*model_));
    }
    // The view lets go of the model as it goes, so it goes first.
    ~BylawDestination() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

    BylawScreenModel& model() { return *model_; }

private:
    // Declared after nothing else, so it is destroyed only after the destructor body has deleted
    // the view.
    std::unique_ptr<BylawScreenModel> model_;
};

// Keeps the settings model alive for its pane, which is given a reference to it, as
// BylawDestination does for the screen.
class BylawSettingsHolder : public QWidget {
public:
    BylawSettingsHolder(BylawSettingsModel::Parts parts, bool wide, QWidget* parent = nullptr)
        : QWidget(parent), model_(std::make_unique<BylawSettingsModel>(std::move(parts))) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new BylawSettingsPane(*model_, wide));
    }

private:
    std::unique_ptr<BylawSettingsModel> model_;
};

}  // namespace

// Each hook is a lambda over the state, so the model never holds AppState itself and can run
// without a window in tests that leave hooks empty.
QWidget* makeBylawDestination(AppState& state) {
    BylawScreenParts parts{state.bylawStore(), state.context().scheduler};
    parts.crew = destinationCrewOnDuty(state);
    parts.publish = [&state](const qevkit::BylawReachSnapshot& reach) { state.publishBylawReach(reach); };
    parts.copy = [](const std::string& text) { QApplication::clipboard()->setText(QString::fromStdString(text)); };
    parts.reveal = [](const std::string& path) { revealInFileManager(path); };
    // The keyring is read on the pool; the screen draws again when it answers.
    parts.refreshVaultSummary = [&state] { state.refreshVaultSummaryOnPool(); };
    parts.diagnostics = [&state] { return state.diagnosticsReport(); };
    parts.startDiagnostics = [&state](std::function<void(std::string)> done) {
        state.startDiagnosticsReport(std::move(done));
    };
    parts.openTeamSettings = [&state] { state.navigation().setPendingSettingsWindow(true); };
    parts.enrolment = [&state] { return state.team().enrolmentReading(); };
    parts.vaultTeamCount = [&state] { return state.team().vaultTeamCount(); };
    parts.activeTeamShort = [&state] { return state.team().activeVaultTeamShort(); };
    parts.needsRepull = [&state] { return state.bylaw().needsRepullAfterTeamSwitch(); };
    parts.clearRepull = [&state] { state.bylaw().setNeedsRepullAfterTeamSwitch(false); };
    parts.endpoint = [&state] { return state.config().teamCloudEndpoint(); };
    // The pull reads this computer's credentials from the keyring and asks
    // the team cloud over the application's HTTP client.
    auto teamCloud = TeamCloudServices::system();
    // A keychain set in the context replaces the system one, and the same services give both the
    // credentials and the HTTP client.
    if (state.context().keychain) teamCloud.keychain = state.context().keychain;
    parts.credentials = bylawCredentials(teamCloud);
    // Shared, so that pool jobs can keep the client alive after the screen is gone.
    parts.client = std::make_shared<qevkit::TeamCloudBylawHttpClient>(teamCloud.http);
    // The keyring and the network answer on the pool, never on the GUI thread.
    parts.runPull = [&state](BylawScreenParts::PullWork work, BylawScreenParts::PullDone done) {
        state.workers().run(&state.bylaw(), std::move(work), std::move(done));
    };
    // Reading and hashing every target file is the pool's work too.
    parts.runReach = [&state](BylawScreenParts::ReachWork work, BylawScreenParts::ReachDone done) {
        state.workers().run(&state.bylaw(), std::move(work), std::move(done));
    };
    auto* destination = new BylawDestination(std::move(parts));
    // The destination is the connection's context, so the connection is dropped when the widget is
    // deleted; the model's address stays fixed for that lifetime because the model lives behind a
    // unique_ptr.
    QObject::connect(&state.team(), &TeamState::vaultChanged, destination,
                     [model = &destination->model()] { model->vaultRead(); });
    return destination;
}

// Returns at once when a reach has already been published, so a later start-up call never replaces
// a screen's measurement.
void measureBylawReachOnPool(AppState& state) {
    if (state.bylaw().reach().need) return;
    // The stored document is read here, the crew and the target files on the pool.
    auto work = [stored = qevkit::BylawService::loadDocument(state.bylawStore()), places = state.bylawStore().places,
                 now = state.bylawStore().clock->now(), crew = destinationCrewOnDuty(state)] {
        // The crew is read on the pool here, unlike the screen, which reads it on the GUI thread;
        // an absent crew function gives an empty crew.
        const qevkit::BylawCrew onDuty = crew ? crew() : qevkit::BylawCrew{};
        return qevkit::BylawReachSnapshot::capture(stored, places, now, &onDuty);
    };
    state.workers().run(&state.bylaw(), std::move(work), [&state](qevkit::BylawReachSnapshot reach) {
        // Checked again on the GUI thread, because a screen may have published while this job ran.
        if (!state.bylaw().reach().need) state.publishBylawReach(reach);
    });
}

// The aggregate is filled in field order: store, defaults, crew, publish.
QWidget* makeBylawSettingsPane(AppState& state, bool wide) {
    BylawSettingsModel::Parts parts{
        state.bylawStore(), state.context().defaults, destinationCrewOnDuty(state),
        [&state](const qevkit::BylawReachSnapshot& reach) { state.publishBylawReach(reach); }};
    return new BylawSettingsHolder(std::move(parts), wide);
}

}  // namespace vantorel
