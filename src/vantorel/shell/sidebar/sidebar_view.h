#pragma once
#include <QAbstractButton>
#include <QWidget>

#include "qevkit/foundation/design/color_tokens.h"
#include "vantorel/shell/sidebar/rail_model.h"

namespace qevkitui {
class KitText;
}

namespace vantorel {

class NavigationState;
class StateBridge;

// One destination of the rail: icon and title, highlighted while selected.
// Object name "sidebar-<destination>".
class RailItemButton : public QAbstractButton {
    Q_OBJECT
public:
    RailItemButton(WorkspaceRailItem item, QWidget* parent = nullptr);
    const WorkspaceRailItem& item() const { return item_; }
    void setSelected(bool selected);
    // A short count at the trailing edge ("3/5"); empty: none.
    void setBadge(const QString& text, qevkit::ColorToken tone);
    bool isSelected() const { return selected_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WorkspaceRailItem item_;
    bool selected_ = false;
    qevkitui::KitText* badge_ = nullptr;
};

// The dark rail at the left of the main window: the brand, the destinations,
// the settings button and a footer saying that evidence stays local and
// whether the environment is ready. It keeps no state: the selection is the
// navigation's, the status the state's.
//
// Object names: "sidebar-root", "sidebar-brand", "sidebar-section-record",
// "sidebar-<destination>" per item, "sidebar-settings", "sidebar-footer"
// (with "sidebar-status").
class SidebarView : public QWidget {
    Q_OBJECT
public:
    SidebarView(NavigationState& navigation, StateBridge& state, QWidget* parent = nullptr);

    RailItemButton* item(SidebarItem destination) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncSelection();
    void syncStatus();

    NavigationState& navigation_;
    StateBridge& state_;
    QList<RailItemButton*> items_;
    QWidget* footer_ = nullptr;
    qevkitui::KitText* status_ = nullptr;
};

}  // namespace vantorel
