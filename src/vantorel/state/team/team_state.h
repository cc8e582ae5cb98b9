#pragma once
#include <QObject>
#include <cstdint>
#include <optional>
#include <string>

#include <functional>

#include "qevkit/team/board/team_board_state.h"
#include "qevkit/team/enrolment/team_enrolment_reading.h"

namespace vantorel {

// This computer's team vault as the hub last read it (`vaultTeamCount`,
// `activeVaultTeamShort`, `activeVaultRole`, the keyring's refusal), and
// the team board the Team route shows. Only the team operations change the
// board; views write only the lens and the dismissal of note and problem.
class TeamState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const qevkit::TeamVaultSummary& vault() const { return vault_; }
    std::int64_t vaultTeamCount() const { return vault_.teamCount; }
    const std::string& activeVaultTeamShort() const { return vault_.activeTeamShort; }
    const std::string& activeVaultRole() const { return vault_.activeRole; }
    std::optional<std::int32_t> vaultUnreadable() const { return vault_.unreadable; }
    qevkit::TeamEnrolmentReading enrolmentReading() const { return vault_.reading(); }
    bool setVault(qevkit::TeamVaultSummary vault);

    const qevkit::TeamBoardState& board() const { return board_; }
    // Applies `change` to the board in place, then `boardChanged`.
    void updateBoard(const std::function<void(qevkit::TeamBoardState&)>& change);
    void setPane(qevkit::TeamPane pane);
    void dismissNote();
    void dismissProblem();

    // Raised by a switch of the active team: the bylaw's cloud layers must
    // be pulled again; the bylaw screens lower it once pulled.
    bool needsBylawRepullAfterTeamSwitch() const { return needsBylawRepull_; }
    void setNeedsBylawRepullAfterTeamSwitch(bool needed);

signals:
    void vaultChanged();
    void boardChanged();
    void bylawRepullChanged();

private:
    qevkit::TeamVaultSummary vault_;
    qevkit::TeamBoardState board_;
    bool needsBylawRepull_ = false;
};

}  // namespace vantorel
