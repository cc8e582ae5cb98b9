/*
 * Puts the console's orb on screen. A controller carries the orb's actions, a caption panel holds
 * the captions, and a binding ties both to the voice runtime, the host role, the hot keys and the
 * fleet kind. The constructor wires the console's hostingChanged and fleetKindRead signals into
 * the binding. The destructor tears the parts down in reverse order of building.
 */
#include "vantorel/services/assistant/ivu_console_orb_panel.h"

#include <QObject>

#include "ivukit-ui/orb/caption/ivu_caption_panel.h"
#include "ivukit-ui/orb/panel/ivu_orb_panel_controller.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "vantorel/services/assistant/ivu_console.h"
#include "vantorel/services/assistant/ivu_host.h"

namespace vantorel {

IvuConsoleOrbPanel::IvuConsoleOrbPanel(IvuConsole& console, const std::string& directory,
                                       ivukit::IvuHotKeyService hotKeys)
    : console_(&console) {
    // Actions may outlive the console, so they check this QPointer first.
    QPointer<IvuConsole> weak(&console);
    ivukitui::IvuOrbPanelActions actions;
    actions.open = [this] { showChatPopover(); };
    actions.settings = [] { IvuHost::process().summon(); };
    actions.hide = [weak] {
        if (weak && weak->parts().voice) weak->parts().voice->setOrbVisible(false);
    };
    // Through the console's consent, as every microphone action goes.
    actions.stopListening = [weak] {
        if (weak) weak->micOff();
    };
    actions.resize = [weak](ivukit::IvuOrbSize size) {
        if (weak && weak->parts().voice)
            weak->parts().voice->update([size](ivukit::IvuSettings& s) { s.orbSize = size; });
    };
    controller_ =
        std::make_unique<ivukitui::IvuOrbPanelController>(actions, ivukitui::IvuOrbPanelCopy::localised(), directory);
    caption_ = std::make_unique<ivukitui::IvuCaptionPanel>(console.parts().scheduler);
    // The binding hears of every change of the host role.
    QObject::connect(&console.state(), &IvuConsoleState::hostingChanged, controller_.get(),
                     [this](bool) { hostingChanges_.announce(); });
    binding_ = std::make_unique<ivukit::IvuOrbPanelBinding>(
        ivukit::IvuOrbPanelBinding::Parts{*controller_, *caption_, *console.parts().voice, hostingChanges_,
                                          [weak] { return weak && weak->state().hosting(); }, std::move(hotKeys),
                                          console.parts().scheduler, console.parts().clock});
    // The fleet kind goes to the orb on every read, changed or not.
    QObject::connect(&console, &IvuConsole::fleetKindRead, controller_.get(),
                     [this](qevkit::HonestState::Kind kind) { binding_->setState(kind); });
    // The kind already read is set at once; later reads arrive through the signal.
    binding_->setState(console.state().fleetKind());
}

IvuConsoleOrbPanel::~IvuConsoleOrbPanel() {
    // The binding holds references to the controller and the caption, so it goes first.
    binding_.reset();
    caption_.reset();
    controller_.reset();
}

void IvuConsoleOrbPanel::showChatPopover() {
    if (!console_) return;
    // The chat factory is optional. A chat the controller does not take is deleted here, and the
    // assistant window is summoned instead.
    QWidget* chat = console_->orbChat() ? console_->orbChat()() : nullptr;
    if (chat && controller_->showPopover(chat)) return;
    // No place for it at the orb: the assistant window instead.
    delete chat;
    IvuHost::process().summon();
}

}  // namespace vantorel
