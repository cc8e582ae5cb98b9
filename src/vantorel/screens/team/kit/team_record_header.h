#pragma once
#include <functional>
#include <string>

#include "qevkit/team/board/team_pane.h"
#include "vantorel/screens/team/kit/team_panel.h"

class QVBoxLayout;

namespace qevkitui {
class KitText;
}

namespace vantorel {

class TeamLensTabs;

// The record header pinned at the top of the Team route: the title "Team"
// and the subtitle beside the lens tabs, then whatever the owner puts in
// the reading slot (a reading row, the spend reading, or nothing).
// "team-record-header".
class TeamRecordHeader : public TeamPanel {
    Q_OBJECT
public:
    TeamRecordHeader(const std::string& subtitle, qevkit::TeamPane pane, std::function<void(qevkit::TeamPane)> select,
                     QWidget* reading = nullptr, QWidget* parent = nullptr);

    void setSubtitle(const std::string& subtitle);
    // Replaces the reading slot's content (none empties it); the header owns it.
    void setReading(QWidget* reading);
    QWidget* reading() const { return reading_; }
    TeamLensTabs* tabs() const { return tabs_; }
    qevkitui::KitText* subtitleText() const { return subtitle_; }

private:
    QVBoxLayout* column_;
    qevkitui::KitText* subtitle_;
    TeamLensTabs* tabs_;
    QWidget* reading_ = nullptr;
};

}  // namespace vantorel
