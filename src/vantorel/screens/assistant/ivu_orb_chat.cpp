/*
 * Builds the orb's popover chat from the console and the window's parts, or returns none when
 * there is no voice or ask session. The voice lives in a small QObject that becomes the popover's
 * child, so it lasts exactly as long as the popover. The callbacks hold a QPointer to the console
 * and do nothing once it is gone. The chip tracks the console state's fleet kind through a signal.
 */
#include "vantorel/screens/assistant/ivu_orb_chat.h"

#include "ivukit-ui/chat/parts/ivu_chat_voice.h"
#include "ivukit-ui/console/mic/ivu_mic_consent_sheet.h"
#include "ivukit-ui/console/window/ivu_orb_chat_popover.h"
#include "ivukit/brain/keeping/ivu_history_binding.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/assistant/ivu_state_chip.h"
#include "vantorel/services/assistant/ivu_console.h"
#include "vantorel/services/assistant/ivu_host.h"

namespace vantorel {

namespace {

// Keeps the popover's voice for as long as the popover.
class OrbChatVoiceHolder final : public QObject {
public:
    OrbChatVoiceHolder(std::unique_ptr<ivukitui::IvuChatVoice> voice, QObject* parent)
        : QObject(parent), voice_(std::move(voice)) {}
    ivukitui::IvuChatVoice* voice() const { return voice_.get(); }

private:
    std::unique_ptr<ivukitui::IvuChatVoice> voice_;
};

QString orbChatText(const char* key) { return QString::fromStdString(qevkit::L10n::shared().t(key)); }

}  // namespace

ivukitui::IvuOrbChatPopover* makeIvuOrbChat(IvuConsole& console, const IvuConsoleWindowParts& parts) {
    // The window's voice maker wins; otherwise the console's voice runtime is wrapped; with
    // neither, voice stays empty.
    std::unique_ptr<ivukitui::IvuChatVoice> voice;
    if (parts.voice)
        voice = parts.voice(console);
    else if (console.parts().voice)
        voice = std::make_unique<ivukitui::IvuRuntimeChatVoice>(*console.parts().voice);
    // This is checked before the holder exists, so an early return leaves only the local voice to
    // release.
    if (!voice || !console.parts().ask) return nullptr;
    // There is no parent yet; the holder is moved under the popover once that exists below.
    auto* holder = new OrbChatVoiceHolder(std::move(voice), nullptr);

    ivukitui::IvuOrbChatPopover::Parts chat;
    chat.chat.kind = console.state().fleetKind();
    chat.chat.host = &console.panelHost();
    chat.chat.ask = console.parts().ask.get();
    chat.chat.voice = holder->voice();
    chat.chat.footnote = parts.footnote ? parts.footnote() : orbChatText("vl.ivu.panel.footnote");
    chat.chat.opener = parts.opener;
    chat.chat.pasteboard = parts.pasteboard;
    chat.chat.timing = {console.parts().scheduler.get(), console.parts().clock};
    chat.chat.reduceMotion = parts.reduceMotion;
    if (console.parts().history)
        chat.chat.history = [history = std::weak_ptr(console.parts().history)] {
            const auto held = history.lock();
            return held ? held->history() : ivukit::IvuHistoryBinding::State::kept();
        };
    chat.title = orbChatText("vl.ivu.panel.title");
    QPointer<IvuConsole> weak(&console);
    if (parts.sheets.settings) {
        const auto openSettings = parts.openSettings;
        // Engine settings falls back to the plain settings opener when none is given.
        const auto openEngineSettings = parts.openEngineSettings ? parts.openEngineSettings : parts.openSettings;
        const auto settings = parts.sheets.settings;
        chat.settings = [weak, openSettings, openEngineSettings, settings](std::function<void()> done) {
            IvuConsoleSheetActions actions;
            // The comparison is a sheet of the assistant window.
            actions.compareVoices = [weak] {
                if (!weak) return;
                IvuHost::process().summon();
                // The request goes through the console's comparing flag, which belongs to the
                // console, rather than to this popover.
                weak->state().setComparingVoices(true);
            };
            actions.allSettings = [openSettings] {
                if (openSettings) openSettings();
            };
            actions.engineSettings = [openEngineSettings] {
                if (openEngineSettings) openEngineSettings();
            };
            return settings(std::move(actions), std::move(done));
        };
    }
    if (parts.sheets.consent) {
        const auto consent = parts.sheets.consent;
        chat.consent = [weak, consent] {
            return consent([weak] {
                // Closing the consent sheet clears the panel host's consent flag, but only while
                // the console still exists.
                if (weak) weak->panelHost().setShowingMicConsent(false);
            });
        };
    } else {
        // The standard question, in the popover's width, so a press at the
        // orb is never left without an answer.
        ivukitui::IvuPanelHosting* host = &console.panelHost();
        chat.consent = [host]() -> QWidget* {
            auto* sheet = new ivukitui::IvuMicConsentSheet(*host);
            sheet->setFixedWidth(ivukitui::IvuOrbChatPopover::panelSize.width());
            return sheet;
        };
    }
    // The chip starts at the current fleet kind; the connection below keeps it in step.
    auto* chip = new IvuStateChip(console.state().fleetKind());
    chat.chip = chip;
    auto* popover = new ivukitui::IvuOrbChatPopover(std::move(chat));
    // The voice goes with the popover, after its views.
    holder->setParent(popover);
    // The chip is the context object, so the connection ends with the chip; the weak check covers
    // a console already destroyed.
    QObject::connect(&console.state(), &IvuConsoleState::fleetKindChanged, chip, [weak, chip] {
        if (weak) chip->setKind(weak->state().fleetKind());
    });
    return popover;
}

}  // namespace vantorel
