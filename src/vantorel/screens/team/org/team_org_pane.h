#pragma once
#include <QWidget>

#include "vantorel/screens/team/org/team_org_actions.h"
#include "vantorel/screens/team/org/team_org_face.h"

class QComboBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;

namespace qevkitui {
class VantorButton;
}

namespace vantorel {

// The organisation lens: for an owner or admin the organisation's teams
// with their bylaw alignment, the deployment's posture and the invite card
// (an owner also the sibling-group card); for any other role the note that
// says why; for every role the console card. The owner hands in each
// published board; the lens keeps only its own choices (invite role and
// uses, the typed group name, whether the code was copied). A group is
// created only from the confirmation's button. "team-org".
class TeamOrgPane : public QWidget {
    Q_OBJECT
public:
    TeamOrgPane(const qevkit::TeamBoardState& board, TeamOrgActions actions, QWidget* parent = nullptr);

    void setBoard(const qevkit::TeamBoardState& board);
    const TeamOrgFace& face() const { return face_; }
    const TeamOrgLocal& local() const { return local_; }

private:
    void rebuild();
    // The controls that follow the lens's own state, without a rebuild.
    void refreshControls();
    QWidget* orgCard();
    QWidget* enterpriseCard();
    QWidget* inviteCard();
    QWidget* siblingCard();
    QWidget* consoleCard();
    void mintPressed();
    void copyInvitePressed();
    void createPressed();
    void confirmed(qevkit::TeamGuardedAction action);

    qevkit::TeamBoardState board_;
    TeamOrgActions actions_;
    TeamOrgLocal local_;
    TeamOrgFace face_;
    QVBoxLayout* column_ = nullptr;
    QWidget* cards_ = nullptr;
    qevkitui::VantorButton* mint_ = nullptr;
    qevkitui::VantorButton* copyInvite_ = nullptr;
    qevkitui::VantorButton* create_ = nullptr;
    QLineEdit* siblingName_ = nullptr;
    QComboBox* role_ = nullptr;
    QSpinBox* uses_ = nullptr;
};

}  // namespace vantorel
