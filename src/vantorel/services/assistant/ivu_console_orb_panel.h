#pragma once
#include <QPointer>
#include <memory>
#include <string>

#include "ivukit/orb/binding/ivu_orb_changes.h"
#include "ivukit/orb/binding/ivu_orb_panel_binding.h"
#include "ivukit/voice/hotkeys/ivu_hot_key.h"

namespace ivukitui {
class IvuCaptionPanel;
class IvuOrbPanelController;
}  // namespace ivukitui

namespace vantorel {

class IvuConsole;

// The application's owner of the assistant's floating orb: the orb's window
// with its actions and words, its caption, and the binding that keeps both
// in step with the console's voice, host role and fleet kind. Every action
// does nothing once the console is gone. Opening the orb shows the console's
// chat in a popover at the orb, or summons the assistant window when it
// cannot be placed there.
class IvuConsoleOrbPanel {
public:
    IvuConsoleOrbPanel(IvuConsole& console, const std::string& directory, ivukit::IvuHotKeyService hotKeys);
    ~IvuConsoleOrbPanel();

    // Shows the chat at the orb; without a place for it, the assistant window.
    void showChatPopover();

    ivukitui::IvuOrbPanelController& controller() { return *controller_; }
    ivukit::IvuOrbPanelBinding& binding() { return *binding_; }

private:
    QPointer<IvuConsole> console_;
    std::unique_ptr<ivukitui::IvuOrbPanelController> controller_;
    std::unique_ptr<ivukitui::IvuCaptionPanel> caption_;
    ivukit::IvuOrbChanges hostingChanges_;
    std::shared_ptr<void> hostingWatch_;
    std::unique_ptr<ivukit::IvuOrbPanelBinding> binding_;
};

}  // namespace vantorel
