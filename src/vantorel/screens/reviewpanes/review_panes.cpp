/*
 * Builds the review console's settings and evidence widgets and binds each to the AppState hub.
 * Every factory creates its widget, defines a redraw lambda that reads the hub's current values
 * into it, and passes that lambda to follow(), which draws once and then redraws on each listed
 * signal. What the user does in a pane goes back through hub calls such as setQevConfig,
 * refreshQev, runQevReview and addQevWatchRoot, not into the widget's own copy. The
 * ReviewSettingsSession made in the constructor is shared by the pipeline, model and heartbeat
 * panes and the first-run block, so Save progress, the kill-switch latch and the first-run note
 * outlive any single widget.
 */
#include "vantorel/screens/reviewpanes/review_panes.h"

#include <QDesktopServices>
#include <QEvent>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdlib>
#include <utility>

#include "qevkit/history/records/runtime_status.h"
#include "qevkit/review/config/qev_config_service.h"
#include "qevkit/review/eventbus/qev_event_bus.h"
#include "qevkit/review/panes/settings_panes.h"
#include "qevkit/review/panes/watch_root_chips.h"
#include "qevkit/review/workerenv/operator_env.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/reviewpanes/first_run_evidence_view.h"
#include "vantorel/screens/reviewpanes/harness_inventory_strip.h"
#include "vantorel/screens/reviewpanes/heartbeat_pane.h"
#include "vantorel/screens/reviewpanes/model_pane.h"
#include "vantorel/screens/reviewpanes/pipeline_pane.h"
#include "vantorel/screens/reviewpanes/review_settings_session.h"
#include "vantorel/screens/reviewpanes/watch_roots_strip.h"
#include "vantorel/services/history/session_history_service.h"
#include "vantorel/services/reviews/review_polling_service.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/harness/harness_state.h"
#include "vantorel/state/history/session_history_state.h"
#include "vantorel/state/live/live_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"
#include "vantorel/state/surfaces/surfaces_state.h"

namespace vantorel {

namespace {

// A settings pane scrolls inside the console.
QWidget* scrolled(QWidget* pane, QWidget* parent, const char* name) {
    // The scroll area takes ownership of the pane, and the caller places the returned scroll area
    // instead of the pane. Resizable so the pane stretches to the viewport's width and only
    // scrolls vertically when it is taller.
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(pane);
    return scroll;
}

// Runs `redraw` now and whenever one of the hub's signals fires, while `on` lives.
template <class... Sources>
void follow(QWidget* on, const std::function<void()>& redraw, Sources... sources) {
    (QObject::connect(sources.first, sources.second, on, [redraw] { redraw(); }), ...);
    // Each source is an (object, signal) pair, and `on` is the context of every connection, so the
    // connections end when the widget is destroyed. The first draw happens here, so the widget
    // shows the current state before any signal fires.
    redraw();
}

// Takes a fresh inventory each time the widget comes on screen, on the
// worker pool: the capture looks for folders on disk.
class RecaptureOnShow : public QObject {
public:
    // Parented to the watched widget, so the filter is deleted with it and needs no other owner.
    RecaptureOnShow(QWidget* watched, AppState& state) : QObject(watched), state_(state) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // Show arrives on every reappearance, not only the first, so each return to the screen
        // takes a new inventory.
        if (event->type() == QEvent::Show) state_.refreshHarnessInventoryOnPool();
        // Returning false lets the widget handle the show event as usual.
        return false;
    }

private:
    AppState& state_;
};

// Sessions without a git root are skipped, and the order follows liveSessions().
std::vector<std::string> liveGitRoots(AppState& state) {
    std::vector<std::string> roots;
    for (const auto& session : state.live().liveSessions())
        if (session.gitRoot) roots.push_back(*session.gitRoot);
    return roots;
}

// Copies the bus's readings into the strip's value struct in its field order, so a redraw gets a
// snapshot instead of a live reference.
EventBusHealth busHealth(AppState& state) {
    const auto& bus = state.reviewPolling().qevEventBus();
    return {bus.isHealthy(),        bus.queueDepth(),      bus.lastEventAt(), bus.eventsProcessed(),
            bus.averageLatencyMs(), bus.eventsPerSecond(), bus.scopeLastRun()};
}

}  // namespace

// The session's Parts are filled in declaration order: pool, clock, current configuration, saved
// configuration, store edit, refresh and repository-write lock. The configuration getter reads the
// hub each time it is called, so a Save sees the latest edits.
ReviewPanes::ReviewPanes(AppState& state, ReviewPanesHooks hooks, QObject* parent)
    : QObject(parent), state_(state), hooks_(std::move(hooks)) {
    session_ = std::make_unique<ReviewSettingsSession>(ReviewSettingsSession::Parts{
        state_.workers(), state_.context().clock, [this] { return state_.configuration().qevConfig(); },
        [service = &state_.context().qevConfigService] { return service->savedConfig(); },
        [service = &state_.context().qevConfigService](const qevkit::QevConfig& from, const qevkit::QevConfig& to) {
            // Forwards both the baseline and the edited configuration, so the service gets what
            // changed rather than a whole replacement.
            service->saveConfigEdit(from, to);
        },
        [this] { state_.refreshQev(); }, state_.repoConfigWrites()});
}

ReviewPanes::~ReviewPanes() = default;

QWidget* ReviewPanes::makePipelinePane(QWidget* parent) {
    // Each edit replaces the whole configuration in the hub in one assignment, and the redraw
    // below brings the pane back in line.
    auto* pane =
        new PipelinePane(*session_, {[this](qevkit::QevConfig c) { state_.configuration().setQevConfig(std::move(c)); },
                                     [this] {
                                         state_.absorbLiveQevRoots();
                                         // Runs after the absorb, so the refresh already covers
                                         // any roots the absorb added.
                                         state_.refreshQev();
                                     },
                                     hooks_.pickWatchRootFolder});
    auto redraw = [this, pane] {
        pane->setValues({state_.configuration().qevConfig(), state_.reviews().qevRootHealth(), busHealth(state_),
                         state_.context().clock->now()});
    };
    // Bus health and the clock are only sampled when one of these three signals fires, so the bus
    // strip's numbers stay as they were between them.
    follow(pane, redraw, std::pair{&state_.configuration(), &ConfigurationState::qevConfigChanged},
           std::pair{&state_.reviews(), &ReviewsState::qevRootHealthChanged},
           std::pair{&state_.reviews(), &ReviewsState::qevStatusChanged});
    return scrolled(pane, parent, "qev-pipeline-scroll");
}

QWidget* ReviewPanes::makeModelPane(QWidget* parent) {
    auto* pane =
        new ModelPane(*session_, [this](qevkit::QevConfig c) { state_.configuration().setQevConfig(std::move(c)); });
    auto redraw = [this, pane] {
        const auto& paths = state_.context().paths;
        // Copied so the fallback can be assigned without touching the hub's context. When the hub
        // supplies no lookup, the process environment is read through getenv, and an unset name
        // gives nullopt.
        auto environment = state_.context().environment;
        if (!environment)
            environment = [](const std::string& name) -> std::optional<std::string> {
                if (const char* v = std::getenv(name.c_str())) return std::string(v);
                return std::nullopt;
            };
        // Loaded again on every redraw, so a key added to the environment or the support folder
        // shows after the next config or status change. The pane only receives whether an operator
        // key was found.
        const auto env =
            qevkit::QevService::loadOperatorEnvForWorker(std::nullopt, {paths.home, paths.supportFolder}, environment);
        pane->setValues({state_.configuration().qevConfig(), qevkit::operatorKeyFound(env)});
    };
    follow(pane, redraw, std::pair{&state_.configuration(), &ConfigurationState::qevConfigChanged},
           std::pair{&state_.reviews(), &ReviewsState::qevStatusChanged});
    return scrolled(pane, parent, "qev-model-scroll");
}

QWidget* ReviewPanes::makeHeartbeatPane(QWidget* parent) {
    HeartbeatPaneActions actions;
    actions.edit = [this](qevkit::QevConfig c) { state_.configuration().setQevConfig(std::move(c)); };
    actions.refreshDoctor = [this] { state_.refreshQev(); };
    // Assigned only when the console gives a hook. Otherwise the action stays empty, which the
    // hook's comment says leaves the button off. The refresh after the install lets the doctor see
    // the new rule.
    if (hooks_.installGrokRule)
        actions.installGrokRule = [this] {
            hooks_.installGrokRule();
            state_.refreshQev();
        };
    // Each per-root button always runs the "last-work" scope, limited to that root.
    actions.runRootLastWork = [this](const std::string& root) { state_.runQevReview("last-work", root); };
    auto* pane = new HeartbeatPane(*session_, std::move(actions));
    auto redraw = [this, pane] {
        auto& reviews = state_.reviews();
        // With no surfaceDoctor hook, nullopt is passed, so the pane shows its not-checked form.
        pane->setValues({state_.configuration().qevConfig(), reviews.qevStatus(),
                         hooks_.surfaceDoctor ? hooks_.surfaceDoctor() : std::nullopt, reviews.qevRootHealth(),
                         reviews.qevRunStatus(), reviews.qevRunInFlight(), state_.context().clock->now()});
    };
    follow(pane, redraw, std::pair{&state_.configuration(), &ConfigurationState::qevConfigChanged},
           std::pair{&state_.reviews(), &ReviewsState::qevStatusChanged},
           std::pair{&state_.reviews(), &ReviewsState::qevRootHealthChanged},
           std::pair{&state_.reviews(), &ReviewsState::qevRunStatusChanged},
           std::pair{&state_.reviews(), &ReviewsState::qevRunInFlightChanged},
           std::pair{&state_.surfaces(), &SurfacesState::qevSurfaceDoctorChanged});
    return scrolled(pane, parent, "qev-heartbeat-scroll");
}

void ReviewPanes::watchRepo(const std::string& path, const std::string& name) {
    state_.addQevWatchRoot(path);
    // setFirstRunNote emits firstRunChanged, which the first-run block follows, so the note
    // appears without another signal.
    session_->setFirstRunNote(qevkit::FindingsFirstRun::watchAddedNote(name, 0));
}

QWidget* ReviewPanes::makeFirstRunEvidence(QWidget* parent) {
    FirstRunActions actions;
    // Without a root argument the review is not limited to one repository.
    actions.runFirstReview = [this] { state_.runQevReview("last-work"); };
    actions.pickWatchRootFolder = hooks_.pickWatchRootFolder;
    actions.showGuide = hooks_.showGuide;
    actions.recheckHarnesses = [this] { state_.refreshHarnessInventory(); };
    actions.watchRepo = [this](const qevkit::FindingsRepoRow& row) { watchRepo(row.path, row.name); };
    actions.showAllRepos = [this] { session_->showAllRepos(); };
    auto* view = new FirstRunEvidenceView(std::move(actions), parent);
    // The view is created with its parent first, so the recapture filter can be parented to it.
    new RecaptureOnShow(view, state_);
    auto redraw = [this, view] {
        const auto& config = state_.configuration().qevConfig();
        const auto& inventory = state_.harness().harnessInventory();
        FirstRunEvidence evidence;
        // The first-run state depends only on the harness inventory and how many watch roots are
        // configured; the size is cast to the signed width resolve takes.
        evidence.state =
            qevkit::FindingsFirstRun::resolve(inventory, static_cast<std::int64_t>(config.watchRoots.size()));
        evidence.inventory = inventory;
        // Candidate repositories come from the live sessions' git roots. The watched roots and the
        // home folder are passed alongside them.
        evidence.repos =
            qevkit::FindingsRepoRow::discover(liveGitRoots(state_), config.watchRoots, state_.context().paths.home);
        evidence.showAllRepos = session_->showAllDiscoveredRepos();
        evidence.note = session_->firstRunNote();
        evidence.runInFlight = state_.reviews().qevRunInFlight();
        evidence.now = state_.context().clock->now();
        // The runtime row is only set when a runtime reading exists. It counts as in sync only
        // when the state holds the InSync alternative.
        if (const auto& runtime = state_.sessionHistory().runtime())
            evidence.runtime =
                RuntimeRowInput{std::holds_alternative<qevkit::history::KestruneRuntimeStatus::InSync>(runtime->state),
                                runtime->summaryText(), runtime->schemaVersion};
        view->setEvidence(evidence);
    };
    // The session-history tool's runtime is read once for its row.
    if (!state_.sessionHistory().runtime()) state_.historyService().refreshRuntime();
    // The session's firstRunChanged is followed too, so "show all" and the note redraw the view
    // without a hub change.
    follow(view, redraw, std::pair{&state_.configuration(), &ConfigurationState::qevConfigChanged},
           std::pair{&state_.sessionHistory(), &SessionHistoryState::runtimeChanged},
           std::pair{&state_.harness(), &HarnessState::harnessInventoryChanged},
           std::pair{&state_.reviews(), &ReviewsState::qevRunInFlightChanged},
           std::pair{session_.get(), &ReviewSettingsSession::firstRunChanged});
    // A live pass may bring repositories found here: drawn in a turn of its
    // own after the pass is published, once for passes in a row.
    auto pending = std::make_shared<bool>(false);
    // std::exchange sets the flag and returns its old value. When a redraw is already queued, a
    // further signal is dropped, so three live passes in one turn give one redraw. The zero-delay
    // single shot runs on the next event-loop turn and, with the view as its context, is dropped
    // if the view is gone first.
    QObject::connect(&state_.live(), &LiveState::liveSessionsChanged, view, [view, redraw, pending] {
        if (std::exchange(*pending, true)) return;
        QTimer::singleShot(0, view, [redraw, pending] {
            *pending = false;
            redraw();
        });
    });
    return view;
}

QWidget* ReviewPanes::makeSuggestedRootsBanner(QWidget* parent) {
    auto* host = new QWidget(parent);
    host->setObjectName("qev-suggested-roots-host");
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    auto redraw = [this, host, column] {
        // Each redraw deletes the previous banner and its layout item before deciding again, so at
        // most one banner sits in the column.
        while (auto* item = column->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const auto roots = state_.suggestedQevWatchRoots();
        // An empty list hides the whole host, which the header describes as the state with no
        // unwatched repository to suggest.
        host->setVisible(!roots.empty());
        if (!roots.empty())
            column->addWidget(
                new SuggestedRootsBanner(roots, [this](const std::string& root) { state_.addQevWatchRoot(root); }));
    };
    follow(host, redraw, std::pair{&state_.configuration(), &ConfigurationState::qevConfigChanged},
           std::pair{&state_.live(), &LiveState::liveSessionsChanged});
    return host;
}

QWidget* ReviewPanes::makeWatchRootsStrip(QWidget* parent) {
    WatchRootsActions actions;
    actions.setProjectFilter = hooks_.setProjectFilter;
    actions.runReview = [this](const std::string& scope, const std::string& root) { state_.runQevReview(scope, root); };
    // Opens the folder with the platform's file browser through a local-file URL.
    actions.revealFolder = [](const std::string& root) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(root)));
    };
    actions.pickWatchRootFolder = hooks_.pickWatchRootFolder;
    // Only sets a pending flag on the navigation state; the settings window is opened by whoever
    // follows that flag.
    actions.openSelfTrackSettings = [this] { state_.navigation().setPendingSettingsWindow(true); };
    auto* strip = new WatchRootsStrip(std::move(actions), parent);
    auto redraw = [this, strip] {
        // With no filter hook, the filter is empty, so no chip is selected and "show all" is not
        // offered.
        const std::string filter = hooks_.projectFilter ? hooks_.projectFilter() : std::string();
        // The chip list is built from root health, the total review count, the filter and the home
        // folder. The second argument tells the strip that a filter is active.
        strip->setChips(qevkit::watchRootChips(state_.reviews().qevRootHealth(),
                                               static_cast<std::int64_t>(state_.reviews().qevReviews().size()), filter,
                                               state_.context().paths.home),
                        !filter.empty());
    };
    follow(strip, redraw, std::pair{&state_.reviews(), &ReviewsState::qevRootHealthChanged},
           std::pair{&state_.reviews(), &ReviewsState::qevReviewsChanged});
    // The console owns the filter and says when it changed.
    connect(this, &ReviewPanes::projectFilterChanged, strip, [redraw] { redraw(); });
    return strip;
}

QWidget* ReviewPanes::makeHarnessInventoryStrip(QWidget* parent, bool showsHeader) {
    auto* host = new QWidget(parent);
    host->setObjectName("qev-harness-inventory-host");
    // The filter is attached before the layout is built, so the first show already triggers a
    // recapture.
    new RecaptureOnShow(host, state_);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    // The strip is rebuilt rather than updated, so showsHeader is captured by value and applied to
    // each new strip.
    auto redraw = [this, column, showsHeader] {
        while (auto* item = column->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // The strip's own refresh button calls the synchronous refreshHarnessInventory, while a
        // show uses the pool variant.
        column->addWidget(new HarnessInventoryStrip(
            state_.harness().harnessInventory(), showsHeader, [this] { state_.refreshHarnessInventory(); },
            state_.context().clock->now()));
    };
    follow(host, redraw, std::pair{&state_.harness(), &HarnessState::harnessInventoryChanged});
    return host;
}

}  // namespace vantorel
