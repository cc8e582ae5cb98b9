/*
 * Builds the team route's crew lens. It first fills in any missing hooks, then takes a snapshot of
 * the assistant's persona and fleet state from the console and hands the board its projects, host,
 * home, persona, fleet state and action callbacks. The board goes into a vertical-only scroll.
 * Later, review and configuration changes replace the board's projects, and followConsole keeps
 * the fleet state in step with the console's changes.
 */
#include "vantorel/screens/team/crew/team_crew_pane.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ivukit-ui/crewboard/board/crew_board_view.h"
#include "ivukit/crewboard/faces/crew_board_persona.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/team/crew/vl_crew.h"
#include "vantorel/services/assistant/ivu_console.h"
#include "vantorel/services/opening/file_manager_reveal.h"
#include "vantorel/services/pasteboard/system_pasteboard.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

// A null console leaves the defaults; a persona is set only when the console's parts include a
// voice.
TeamCrewAssistant TeamCrewAssistant::of(IvuConsole* console) {
    TeamCrewAssistant assistant;
    if (!console) return assistant;
    if (const auto& voice = console->parts().voice) assistant.persona = ivukit::crewBoardPersona(voice->persona());
    assistant.fleetState = console->state().fleetKind();
    return assistant;
}

TeamCrewPane::TeamCrewPane(AppState& state, ivukit::CrewBoardModel& model, TeamCrewPaneHooks hooks, QWidget* parent)
    : QWidget(parent), state_(state), model_(model), hooks_(std::move(hooks)) {
    setObjectName("team-crew-pane");
    // The defaults are filled in before first use: the console getter is called just below and the
    // pasteboard is dereferenced when the board is made.
    if (!hooks_.pasteboard) hooks_.pasteboard = std::make_shared<SystemPasteboard>();
    if (!hooks_.showInFileManager) hooks_.showInFileManager = revealInFileManager;
    if (!hooks_.console) hooks_.console = [] { return IvuConsoleLauncher::process().shared(); };
    // The persona is taken only here; afterwards only the fleet state is updated, through
    // followConsole.
    assistant_ = TeamCrewAssistant::of(hooks_.console());

    ivukitui::CrewBoardHosting hosting;
    hosting.projects = VLCrew::projects(state_);
    hosting.host = ivukit::CrewBoardHost::vantorel;
    hosting.persona = assistant_.persona;
    hosting.fleetState = assistant_.fleetState;
    hosting.home = state_.context().paths.home;
    // The hook is copied into the callback, so an unset hook makes meeting the oracle do nothing.
    hosting.actions.meetOracle = [meet = hooks_.meetOracle] {
        if (meet) meet();
    };
    // Only a path that CrewBoardActions::revealable accepts against the model's store is shown;
    // any other path is ignored.
    hosting.actions.revealInFileManager = [this](const std::string& path) {
        if (const auto file = ivukit::CrewBoardActions::revealable(path, model_.store()))
            hooks_.showInFileManager(*file);
    };
    // Every seat opens the same place: the findings route.
    hosting.actions.openFindings = [this](const qevkit::crew::CrewSeat&) {
        state_.navigation().setSidebarSelection(SidebarItem::findings);
    };
    // The pasteboard is non-null after the default above, and the board also takes the hub
    // context's clock.
    board_ = new ivukitui::CrewBoardView(model_, std::move(hosting), *hooks_.pasteboard, *state_.context().clock);
    board_->setObjectName("team-crew-board");

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 20, 28, 20);
    column->setSpacing(0);
    column->addWidget(board_);
    column->addStretch(1);

    scroll_ = new QScrollArea;
    scroll_->setObjectName("team-crew-scroll");
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // With horizontal scrolling off, the board's width follows the viewport's.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setWidget(content);
    // Neither the content nor the viewport fills its background, so the lens's own background
    // shows behind the board.
    scroll_->viewport()->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);

    connect(&state_.reviews(), &ReviewsState::qevReviewsChanged, this, &TeamCrewPane::projectsChanged);
    connect(&state_.configuration(), &ConfigurationState::qevConfigChanged, this, &TeamCrewPane::projectsChanged);
    // This runs after board_ exists, because the fleet-state slot writes to it.
    followConsole();
}

TeamCrewPane::~TeamCrewPane() = default;

void TeamCrewPane::reloadCrew() { model_.reload(); }

// The whole project list is recomputed from the hub on each change and replaced on the board.
void TeamCrewPane::projectsChanged() { board_->setProjects(VLCrew::projects(state_)); }

// The fleet's state follows the console's while this lens shows; a console
// launched after the lens was made is taken up the next time it is made.
void TeamCrewPane::followConsole() {
    // The console is asked for again; when none is running yet, no change is followed.
    IvuConsole* console = hooks_.console();
    if (!console) return;
    // Using `this` as the connection's context ends the connection when the pane is destroyed.
    connect(&console->state(), &IvuConsoleState::fleetKindChanged, this, [this, state = &console->state()] {
        assistant_.fleetState = state->fleetKind();
        board_->setFleetState(assistant_.fleetState);
    });
}

}  // namespace vantorel
