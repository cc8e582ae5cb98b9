#pragma once
#include <memory>

#include <QPointer>
#include <QWidget>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/team/board/team_board_state.h"
#include "vantorel/screens/team/devices/team_devices_actions.h"
#include "vantorel/screens/team/devices/team_devices_face.h"
#include "vantorel/screens/team/kit/team_confirmation.h"

class QVBoxLayout;

namespace qevkitui {
class VantorAdaptiveActionBar;
}

namespace vantorel {

// The devices lens: the roster's counters, publishing this computer's
// presence and following the others live, then one row per device with
// its revoke button. It keeps no state of the board's: the owner hands in
// each published board and the lens shows it; publishing, revoking and a
// key share run only from the team confirmation's confirming button.
// "team-devices".
class TeamDevicesPane : public QWidget {
    Q_OBJECT
public:
    TeamDevicesPane(const qevkit::TeamBoardState& board, TeamDevicesActions actions,
                    std::shared_ptr<const qevkit::Clock> clock = {}, QWidget* parent = nullptr);

    void setBoard(const qevkit::TeamBoardState& board);
    const TeamDevicesFace& face() const { return face_; }
    // The presence buttons in the arrangement the bar shows at its width.
    QWidget* presenceActions() const;
    // The confirmation this lens has open, if any.
    TeamConfirmation* confirmation() const { return confirmation_; }

private:
    void rebuild();
    QWidget* summaryCard();
    QWidget* presenceButtons(bool compact);
    QWidget* rosterSection();
    QWidget* deviceRow(const TeamDeviceRowFace& row);
    void askRevoke(const TeamDeviceRowFace& row);
    void askPublish();
    void askKeyShare();

    TeamDevicesActions actions_;
    std::shared_ptr<const qevkit::Clock> clock_;
    qevkit::TeamBoardState board_;
    TeamDevicesFace face_;
    QVBoxLayout* column_ = nullptr;
    QWidget* cards_ = nullptr;
    qevkitui::VantorAdaptiveActionBar* presenceBar_ = nullptr;
    QPointer<TeamConfirmation> confirmation_;
};

}  // namespace vantorel
