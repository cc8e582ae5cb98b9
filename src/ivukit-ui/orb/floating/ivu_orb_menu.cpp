/*
 * Builds a fresh right-click menu on every call. Each entry goes through one helper that names the
 * action and ties its trigger to a callback. Open, stop listening and hide come first, then an
 * optional position submenu holding placement and size choices, then settings after a separator.
 * The check marks show only the placement and size passed in: choosing an item runs the callback
 * and never updates this menu.
 */
#include "ivukit-ui/orb/floating/ivu_orb_menu.h"

namespace ivukitui {

namespace {

QAction* orbMenuItem(QMenu* menu, const std::string& title, std::function<void()> run, const char* name) {
    QAction* action = menu->addAction(QString::fromStdString(title));
    action->setObjectName(name);
    // The callback is moved into the lambda, and the connection's context is the menu, so the
    // connection goes away when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, menu, [run = std::move(run)] { run(); });
    return action;
}

}  // namespace

QMenu* ivuOrbMenu(const IvuOrbPanelCopy& copy, bool micLive, const IvuOrbPanelActions& actions,
                  ivukit::IvuOrbPlacement placement, const std::function<void(ivukit::IvuOrbPlacement)>& choose,
                  ivukit::IvuOrbSize size, const std::function<void(ivukit::IvuOrbSize)>& chooseSize, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName("ivu-orb-menu");
    orbMenuItem(menu, copy.open, actions.open, "ivu-orb-menu-open");
    if (micLive) orbMenuItem(menu, copy.stopListening, actions.stopListening, "ivu-orb-menu-stop-listening");
    // While the microphone is live, hide stays in the menu with its alternate label but is
    // disabled.
    QAction* hide = orbMenuItem(menu, micLive ? copy.hideWhileListening : copy.hide, actions.hide, "ivu-orb-menu-hide");
    hide->setEnabled(!micLive);
    // An empty position title drops the whole submenu, including the size choices.
    if (!copy.position.empty()) {
        QMenu* position = menu->addMenu(QString::fromStdString(copy.position));
        position->setObjectName("ivu-orb-menu-position");
        for (const auto mode : ivukit::IvuOrbPlacements::allCases) {
            QAction* item = orbMenuItem(
                position, copy.placement(mode), [choose, mode] { choose(mode); }, "ivu-orb-menu-place");
            item->setCheckable(true);
            item->setChecked(mode == placement);
            // Each item carries its mode's raw value as data, so an item can be found by value as
            // well as by its shared object name.
            item->setData(QString::fromUtf8(ivukit::IvuOrbPlacements::rawValue(mode).data()));
        }
        // Sizes are offered only when the medium size has a word; if it is empty, the separator
        // and every size item are skipped.
        if (!copy.sizeWord(ivukit::IvuOrbSize::medium).empty()) {
            position->addSeparator();
            if (!copy.size.empty()) position->addSection(QString::fromStdString(copy.size));
            for (const auto choice : ivukit::IvuOrbSizes::allCases) {
                QAction* item = orbMenuItem(
                    position, copy.sizeWord(choice), [chooseSize, choice] { chooseSize(choice); }, "ivu-orb-menu-size");
                item->setCheckable(true);
                item->setChecked(choice == size);
                item->setData(QString::fromUtf8(ivukit::IvuOrbSizes::rawValue(choice).data()));
            }
        }
    }
    menu->addSeparator();
    orbMenuItem(menu, copy.settings, actions.settings, "ivu-orb-menu-settings");
    return menu;
}

}  // namespace ivukitui
