/*
 * Builds the assistant window's sheet factories from the running application's parts. The parts
 * are moved into one shared, const holder that every factory lambda captures, so all sheets made
 * later read the same vault-root function, bus root, length model, settings and lexicon. Each
 * factory asks for the console only when its sheet opens. It returns null when there is no
 * console, or when the runtime part its sheet needs is missing, and the window then treats the
 * sheet as not made. The clearable rule below is what the settings sheet's clear button follows.
 */
#include "vantorel/screens/assistant/ivu_console_live_sheets.h"

#include <QPointer>

#include "ivukit-ui/assistantsettings/sheet/ivu_settings_sheet.h"
#include "ivukit-ui/console/day/ivu_day_button.h"
#include "ivukit-ui/console/day/ivu_day_sheet.h"
#include "ivukit-ui/console/voices/ivu_compare_voices_sheet.h"
#include "ivukit/brain/keeping/ivu_history_binding.h"
#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivukit/cast/palette/ivu_form_palette.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/services/assistant/ivu_console.h"
#include "vantorel/services/assistant/ivu_console_day.h"

namespace vantorel {

namespace {

// The comparison's width in the assistant window.
constexpr int liveSheetCompareWidth = 480;

}  // namespace

// True when the ask session holds turns. Otherwise it is true only when the kept history cannot be
// read, so an empty readable history offers nothing to clear. With neither an ask session nor a
// history, the answer is false.
bool ivuConsoleHistoryClearable(const IvuConsole& console) {
    const auto& parts = console.parts();
    if (parts.ask && !parts.ask->turns().empty()) return true;
    return parts.history && parts.history->history().kind == ivukit::IvuHistoryBinding::State::Kind::unreadable;
}

IvuConsoleSheets ivuConsoleLiveSheets(IvuConsoleLiveSheetParts parts) {
    // A shared_ptr lets every std::function copy the parts cheaply while they all point at a
    // single instance.
    auto given = std::make_shared<const IvuConsoleLiveSheetParts>(std::move(parts));
    IvuConsoleSheets sheets;
    // The day button needs no console; it only wraps the action it is given.
    sheets.dayButton = [](std::function<void()> action) -> QWidget* {
        return new ivukitui::IvuDayButton(std::move(action));
    };
    sheets.day = [given](std::function<void()> done) -> QWidget* {
        IvuConsole* console = given->console ? given->console() : nullptr;
        if (!console || !console->parts().worker) return nullptr;
        // Read afresh at every showing, on the console's worker.
        IvuConsoleDayRead read =
            ivuConsoleDayReader({console->parts().clock, console->parts().worker,
                                 given->vaultRoot ? given->vaultRoot() : std::string(), given->busRoot});
        return new ivukitui::IvuDaySheet(ivukit::IvuFormPalette::standard(), std::move(read), std::move(done));
    };
    sheets.compareVoices = [given](std::function<void()> done) -> QWidget* {
        IvuConsole* console = given->console ? given->console() : nullptr;
        if (!console || !console->parts().voice) return nullptr;
        return new ivukitui::IvuCompareVoicesSheet(ivukitui::IvuCompareVoicesSheet::Parts::forRuntime(
            console->parts().voice, ivukit::IvuFormPalette::standard(), liveSheetCompareWidth, std::move(done)));
    };
    sheets.settings = [given](IvuConsoleSheetActions actions, std::function<void()> done) -> QWidget* {
        IvuConsole* console = given->console ? given->console() : nullptr;
        if (!console || !console->parts().voice) return nullptr;
        // QPointer, because the sheet's actions can run after the console is gone. Clearing then
        // does nothing, and the clearable rule answers false.
        QPointer<IvuConsole> weak(console);
        ivukitui::IvuSettingsSheet::Actions sheetActions;
        sheetActions.compareVoices = std::move(actions.compareVoices);
        sheetActions.allSettings = std::move(actions.allSettings);
        sheetActions.engineSettings = std::move(actions.engineSettings);
        // The clear action and its rule are installed only when the console keeps a history;
        // otherwise the sheet gets both empty.
        if (console->parts().history) {
            sheetActions.clearHistory = [weak] {
                if (weak && weak->parts().history) weak->parts().history->clearHistory();
            };
            sheetActions.historyClearable = [weak] { return weak && ivuConsoleHistoryClearable(*weak); };
        }
        ivukitui::IvuSettingsSheet::Parts sheet{
            *console->parts().voice,
            given->length,
            given->shared,
            given->lexicon,
            given->writer,
            std::move(sheetActions),
            std::move(done),
            [] { return std::string(qevkit::rawValue(qevkit::L10n::shared().locale())); },
            console->parts().assistantHome,
            given->corpus ? given->corpus : &console->explicitSync(),
            console->state().fleetKind(),
            &console->parts().voice->live()};
        auto* made = new ivukitui::IvuSettingsSheet(std::move(sheet));
        // The clear button's rule reads the conversation as it is now.
        QObject::connect(console, &IvuConsole::conversationChanged, made, [made] { made->refresh(); });
        return made;
    };
    return sheets;
}

}  // namespace vantorel
