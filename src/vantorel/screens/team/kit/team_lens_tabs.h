#pragma once
#include <functional>
#include <vector>

#include <QAbstractButton>

#include "vantorel/screens/team/kit/team_lens_face.h"
#include "vantorel/screens/team/kit/team_panel.h"

namespace qevkitui {
class KitText;
}

namespace vantorel {

// One lens of the row: its icon and title, on a raised plate only while it
// is the chosen one. The whole padded plate takes clicks.
class TeamLensTab : public QAbstractButton {
    Q_OBJECT
public:
    explicit TeamLensTab(const TeamLensFace& face, QWidget* parent = nullptr);
    qevkit::TeamPane pane() const { return pane_; }
    qevkitui::KitText* titleText() const { return title_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override {}

private:
    void applySelection();
    qevkit::TeamPane pane_;
    qevkitui::KitText* title_;
};

// The segmented row of the five lenses, bound to the chosen lens: pressing a
// tab shows it chosen and hands it to `select` (the owner writes the board's
// lens); the owner's `setSelection` moves it back. It keeps its ideal size.
// "team-lens-tabs"; each tab "team-lens-" and the lens's raw value.
class TeamLensTabs : public TeamPanel {
    Q_OBJECT
public:
    TeamLensTabs(qevkit::TeamPane selection, std::function<void(qevkit::TeamPane)> select, QWidget* parent = nullptr);

    void setSelection(qevkit::TeamPane pane);
    qevkit::TeamPane selection() const { return selection_; }
    const std::vector<TeamLensTab*>& tabs() const { return tabs_; }

private:
    qevkit::TeamPane selection_;
    std::function<void(qevkit::TeamPane)> select_;
    std::vector<TeamLensTab*> tabs_;
};

}  // namespace vantorel
