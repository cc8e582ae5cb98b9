#pragma once
#include <QMenu>

namespace vantorel {

class NavigationState;

// The toolbar's board-actions menu: what can be done on the destination on
// show, rebuilt whenever the destination or the decisions pane changes. Lens
// actions sit in a "Lens" section, the board search below it; a destination
// without actions shows its note ("toolbar-board-no-actions"). Every item's
// object name is its action's id.
class BoardActionsMenu : public QMenu {
    Q_OBJECT
public:
    explicit BoardActionsMenu(NavigationState& navigation, QWidget* parent = nullptr);
    void rebuild();

private:
    NavigationState& navigation_;
};

}  // namespace vantorel
