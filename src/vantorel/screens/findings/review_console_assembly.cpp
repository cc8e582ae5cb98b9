#include "vantorel/screens/findings/review_console_assembly.h"

#include <QPointer>
#include <memory>

#include "qevkit/directives/board/directive_board.h"
#include "qevkit/review/seatboard/seat_board.h"
#include "qevkit/surfaces/inbox/session_inbox.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/directives/live_directive_board.h"
#include "vantorel/screens/review/review_console_slots.h"
#include "vantorel/screens/review/review_console_state.h"
#include "vantorel/screens/reviewcards/app_review_card_hooks.h"
#include "vantorel/screens/reviewpanes/review_panes.h"
#include "vantorel/services/pasteboard/system_pasteboard.h"
#include "vantorel/state/surfaces/surface_doctor_reading.h"
#include "vantorel/state/surfaces/surfaces_state.h"

namespace vantorel {

QevPipelineView* makeReviewConsole(AppState& state, ReviewConsoleServices services, QWidget* parent) {
    // The panes are made while the frame is built, and their hooks reach
    // back into the frame: they find it through this pointer once it exists.
    auto view = std::make_shared<QPointer<QevPipelineView>>();
    ReviewPanesHooks hooks;
    hooks.pickWatchRootFolder = [view] {
        if (*view) (*view)->pickWatchRootFolders();
    };
    hooks.showGuide = [view] {
        if (*view) (*view)->console().setPane(qevkit::ConsolePane::guide);
    };
    hooks.projectFilter = [view]() -> std::string {
        return *view ? (*view)->console().filters().projectFilter : std::string();
    };
    hooks.setProjectFilter = [view](const std::string& key) {
        if (!*view) return;
        (*view)->console().editFilters([&](qevkit::ConsoleFilters& filters) {
            filters.projectFilter = key;
            if (key.empty()) filters.projectSearch.clear();
        });
    };
    hooks.surfaceDoctor = [&state]() -> std::optional<qevkit::SurfaceDoctorReading> {
        const auto& doctor = state.surfaces().qevSurfaceDoctor();
        if (!doctor) return std::nullopt;
        return surfaceDoctorReading(*doctor, state.context().clock->now());
    };
    hooks.installGrokRule = [&state] {
        const auto places = qevkit::QevSessionInject::Places::of(state.context().paths);
        qevkit::QevSessionInject::ensureGrokLiveRule(places.home, qevkit::QevSessionInject::globalLivePath(places));
    };
    auto* panes = new ReviewPanes(state, std::move(hooks));

    ReviewConsoleSlots parts;
    parts.pipelinePane = [panes](ReviewConsoleState&, QWidget* p) { return panes->makePipelinePane(p); };
    parts.modelPane = [panes](ReviewConsoleState&, QWidget* p) { return panes->makeModelPane(p); };
    parts.heartbeatPane = [panes](ReviewConsoleState&, QWidget* p) { return panes->makeHeartbeatPane(p); };
    parts.firstRunEvidence = [panes](ReviewConsoleState&, QWidget* p) { return panes->makeFirstRunEvidence(p); };
    parts.suggestedRootsBanner = [panes](ReviewConsoleState&, QWidget* p) {
        return panes->makeSuggestedRootsBanner(p);
    };
    parts.watchRootsStrip = [panes](ReviewConsoleState&, QWidget* p) { return panes->makeWatchRootsStrip(p); };
    parts.harnessInventoryStrip = [panes](ReviewConsoleState&, QWidget* p) {
        return panes->makeHarnessInventoryStrip(p, false);
    };
    parts.directiveBoard = [&state](ReviewConsoleState&, QWidget* p) -> QWidget* {
        const HubContext& context = state.context();
        LiveDirectiveBoard::Source source;
        source.busRoot = qevkit::DirectiveBoard::liveBusRoot(context.paths.home);
        source.home = context.paths.home;
        source.lastOutcome = context.neighbours.lastDirection;
        source.clock = context.clock;
        source.pool = &state.workers();
        source.pasteboard = std::make_shared<SystemPasteboard>();
        return new LiveDirectiveBoard(std::move(source), p);
    };

    // The composer writes to, and the strip lists, the hub's own mailbox.
    if (!services.laneBus) services.laneBus = state.laneBusMailbox();
    // Every finding carries its action row: copy for an agent (with the
    // record's plain explanations), copy the file and line, send to the
    // console's lane composer, open in an editor.
    parts.findingActions = [&state](const qevkit::QevFindingItem& item, const qevkit::QevReview& review,
                                    const FindingSendToLane& sendToLane) -> QWidget* {
        qevkit::SendToLane lane;
        if (sendToLane)
            lane = [sendToLane](const std::string& to, const std::string& subject, const std::string& body) {
                sendToLane(to, subject, body);
            };
        return appFindingActions(state, item, review, std::move(lane));
    };
    // The cards carry what they carry on every screen, the lane button here
    // opening this console's composer.
    services.cards = appReviewCardHooks(
        state, [view]() -> qevkit::SendToLane { return *view ? (*view)->sendToLaneHook() : qevkit::SendToLane{}; },
        std::move(services.cards));

    // The console opens with a fresh look at which agent harnesses are here,
    // taken on the worker pool.
    state.refreshHarnessInventoryOnPool();
    auto* console = new QevPipelineView(state, std::move(parts), std::move(services), parent);
    *view = console;
    panes->setParent(console);
    // The watch-roots strips show the chip the console's filter chose.
    QObject::connect(&console->console(), &ReviewConsoleState::filtersChanged, panes,
                     &ReviewPanes::projectFilterChanged);
    return console;
}

}  // namespace vantorel
