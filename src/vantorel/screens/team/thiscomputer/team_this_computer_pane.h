#pragma once
#include <memory>

#include <QPointer>
#include <QWidget>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/team/board/team_board_state.h"
#include "vantorel/screens/team/kit/team_confirmation.h"
#include "vantorel/screens/team/thiscomputer/team_this_computer_actions.h"
#include "vantorel/screens/team/thiscomputer/team_this_computer_face.h"

class QVBoxLayout;

namespace vantorel {

// The dot and word of the cloud's reachability. "team-reachability-word".
QWidget* teamReachabilityWord(const TeamReachabilityReading& reading);

// This computer's lens, shown while it is enrolled: its enrolment with its
// key fingerprint and the heartbeat, the teams of its vault with the
// switch, its team keys with an owner's share (through the confirmation
// that lists the devices to tick by fingerprint), and the reachability
// check. It keeps no state of the board's: the owner hands in each
// published board with the bylaw flag. "team-this-mac".
class TeamThisComputerPane : public QWidget {
    Q_OBJECT
public:
    TeamThisComputerPane(const qevkit::TeamBoardState& board, bool needsBylawRepull, TeamThisComputerActions actions,
                         std::shared_ptr<const qevkit::Clock> clock = {}, QWidget* parent = nullptr);

    void setBoard(const qevkit::TeamBoardState& board, bool needsBylawRepull);
    const TeamThisComputerFace& face() const { return face_; }
    TeamConfirmation* confirmation() const { return confirmation_; }

private:
    void rebuild();
    QWidget* identityCard();
    QWidget* vaultCard();
    QWidget* keyCard();
    QWidget* reachabilityCard();
    void askKeyShare();

    TeamThisComputerActions actions_;
    std::shared_ptr<const qevkit::Clock> clock_;
    qevkit::TeamBoardState board_;
    bool needsBylawRepull_ = false;
    TeamThisComputerFace face_;
    QVBoxLayout* column_ = nullptr;
    QWidget* cards_ = nullptr;
    QPointer<TeamConfirmation> confirmation_;
};

}  // namespace vantorel
