#pragma once
#include <functional>
#include <vector>

#include <QWidget>

#include "vantorel/screens/team/unenrolled/team_unenrolled_face.h"

class QHBoxLayout;
class QVBoxLayout;

namespace qevkitui {
class Badge;
class KitText;
class VantorButton;
class VantorLabel;
}  // namespace qevkitui

namespace vantorel {

// The lens the Team route shows in place of a cloud lens while this
// computer is not enrolled: the facts card with the Check cloud button and
// the reachability badge, then what enrolment adds. It keeps no state: the
// owner hands in each published board, and `checkCloud` runs the readiness
// probe (the board's `probing` disables the button until it answers).
// "team-unenrolled".
class TeamUnenrolledPane : public QWidget {
    Q_OBJECT
public:
    TeamUnenrolledPane(const qevkit::TeamBoardState& board, std::function<void()> checkCloud,
                       QWidget* parent = nullptr);

    void setBoard(const qevkit::TeamBoardState& board);
    const TeamUnenrolledFace& face() const { return face_; }
    qevkitui::VantorButton* checkButton() const { return check_; }

private:
    void rebuild();
    void placeBadge();
    void showCheck(const TeamUnenrolledFace& before);
    std::function<void()> checkCloud_;
    TeamUnenrolledFace face_;
    QVBoxLayout* column_ = nullptr;
    QWidget* cards_ = nullptr;
    qevkitui::KitText* title_ = nullptr;
    qevkitui::VantorButton* check_ = nullptr;
    qevkitui::VantorLabel* checkLabel_ = nullptr;
    QHBoxLayout* checkRow_ = nullptr;
    qevkitui::Badge* badge_ = nullptr;
    std::vector<qevkitui::KitText*> factValues_;
};

}  // namespace vantorel
