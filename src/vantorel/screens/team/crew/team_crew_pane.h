#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ivukit/crewboard/faces/crew_board_faces.h"
#include "ivukit/crewboard/model/crew_board_model.h"
#include "qevkit/findings/copy/copy_pasteboard.h"
#include "qevkit/review/seats/honest_state.h"

class QScrollArea;

namespace ivukitui {
class CrewBoardView;
}

namespace vantorel {

class AppState;
class IvuConsole;

// What the crew lens takes from the assistant: the persona of its voice
// and the fleet's honest state. Without a running console: no persona,
// never opened.
struct TeamCrewAssistant {
    std::optional<ivukit::CrewBoardPersona> persona;
    qevkit::HonestState::Kind fleetState = qevkit::HonestState::Kind::neverOpened;
    bool operator==(const TeamCrewAssistant&) const = default;

    static TeamCrewAssistant of(IvuConsole* console);
};

// What the crew lens reaches beyond the hub; each may be left out.
struct TeamCrewPaneHooks {
    // Reopens the first-run flow at its crew scene; none (no flow yet):
    // meeting the oracle does nothing.
    std::function<void()> meetOracle;
    // Shows a revealable crew file selected; none: the desktop's file manager.
    std::function<void(const std::string& path)> showInFileManager;
    // Where the board's copies go; none: the desktop's clipboard.
    std::shared_ptr<qevkit::CopyPasteboard> pasteboard;
    // The assistant's console; none: the process's, when it was launched.
    std::function<IvuConsole*()> console;
};

// The team route's crew lens: the crew board over `model` (the process's
// shared crew board, handed on by the Team destination) in a vertical
// scroll, fed with the hub's reviewed and watched projects, drawn again
// whenever the reviews or the review configuration change. Meeting the
// oracle reopens the first-run flow, a revealed crew file shows in the
// file manager, and opening findings from any seat goes to the findings
// route. Object names: "team-crew-pane", "team-crew-scroll",
// "team-crew-board" (the crew board's own names below it).
class TeamCrewPane : public QWidget {
    Q_OBJECT
public:
    TeamCrewPane(AppState& state, ivukit::CrewBoardModel& model, TeamCrewPaneHooks hooks = {},
                 QWidget* parent = nullptr);
    ~TeamCrewPane() override;

    ivukitui::CrewBoardView& board() { return *board_; }
    // What the board was last given of the assistant.
    const TeamCrewAssistant& assistant() const { return assistant_; }
    // The route's refresh on this lens: the crew and company files read again.
    void reloadCrew();

private:
    void projectsChanged();
    void followConsole();

    AppState& state_;
    ivukit::CrewBoardModel& model_;
    TeamCrewPaneHooks hooks_;
    TeamCrewAssistant assistant_;
    ivukitui::CrewBoardView* board_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

}  // namespace vantorel
