// The assistant window with the running application's sheets, offscreen
// over a real console, voice runtime, ask session and kept conversation in
// a temporary home: the day button opens the day read from a real vault
// note, the settings button the real settings sheet, whose clear button
// follows the conversation.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "ivukit-ui/assistantsettings/blocks/ivu_choice_row.h"
#include "ivukit-ui/assistantsettings/sheet/ivu_settings_sheet.h"
#include "ivukit-ui/chat/view/ivu_chat_header.h"
#include "ivukit-ui/console/day/ivu_day_button.h"
#include "ivukit-ui/console/day/ivu_day_sheet.h"
#include "ivukit-ui/console/day/ivu_day_view.h"
#include "ivukit/assistantsettings/length/ivu_length_model.h"
#include "ivukit/brain/keeping/ivu_history_binding.h"
#include "ivukit/brain/session/ivu_ask_session.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/shared/settings/shared_settings.h"
#include "qevkit/vault/render/vault_renderer.h"
#include "qevkit/vault/text/vault_text.h"
#include "support/assistant/ivu_console_test_parts.h"
#include "support/ivu_chat_standins.h"
#include "support/ivu_orb_runtime.h"
#include "support/test_env.h"
#include "vantorel/screens/assistant/ivu_console_live_sheets.h"
#include "vantorel/screens/assistant/ivu_console_window.h"
#include "vantorel/services/assistant/ivu_console.h"

namespace vantorel {
namespace {

// A console over the real voice runtime and a real ask session whose
// conversation is kept in the temporary assistant folder.
struct LiveSheetRig {
    testsupport::IvuOrbRuntimeFixture voice;
    // The fixture owns the runtime, so this shared pointer gets a deleter that does nothing; the
    // console and sheets can then hold it without the runtime being deleted twice when the rig
    // goes away.
    std::shared_ptr<ivukit::IvuVoiceRuntime> runtime{voice.runtime.get(), [](ivukit::IvuVoiceRuntime*) {}};
    std::string root = testsupport::TestEnv::current().root;
    // Vault folder under the test root: the sheets' vault getter returns it and note() writes the
    // daily note inside it.
    std::string vault = root + "/vault";
    std::shared_ptr<const qevkit::SharedSettings> shared =
        std::make_shared<const qevkit::SharedSettings>(root + "/support/shared-settings.json");
    // One length model for the whole rig: the settings sheet gets this same object, so a test can
    // read the chosen length straight from rig.length.
    std::shared_ptr<ivukit::IvuLengthModel> length = std::make_shared<ivukit::IvuLengthModel>(shared, "vantorel-test");
    std::shared_ptr<ivukit::IvuAskSession> ask;
    std::shared_ptr<ivukit::IvuHistoryBinding> history;
    // Declared before console, so it is built first and destroyed after it; the console parts take
    // it by reference.
    ivukit::IvuSwitchboard board{voice.scheduler};
    std::unique_ptr<IvuConsole> console;
    // Counted by the openSettings and openEngineSettings callbacks in parts(), so tests can see
    // which way out of the settings sheet was taken.
    int settingsOpened = 0;
    int engineSettingsOpened = 0;

    // `keep`: the settings keep the conversation; `historyBytes`: what the
    // history file holds before the binding reads it.
    explicit LiveSheetRig(bool keep = true, std::optional<std::string> historyBytes = std::nullopt) {
        // keepHistory is set before the binding below reads the runtime's settings, so each case's
        // keep value is already in force when the kept file is read.
        voice.runtime->update([keep](ivukit::IvuSettings& s) { s.keepHistory = keep; });
        // Rigs of one test share the folder: each starts from its own file or none.
        std::filesystem::remove(voice.folder + "/history.json");
        // Written before bind() so the binding finds these bytes at start; with none given, no
        // history file exists at all.
        if (historyBytes) testsupport::writeFile(voice.folder + "/history.json", *historyBytes);
        ask = testsupport::ivuQuietAskSession(*voice.scheduler, voice.clock);
        history = std::make_shared<ivukit::IvuHistoryBinding>(*ask);
        // The store reads and writes history.json in the voice folder, which is the file the
        // constructor removed or wrote just above.
        history->bind(std::make_shared<const ivukit::IvuHistoryStore>(voice.folder, [] {}), runtime->settings(),
                      runtime->settingsOutcome(), {}, {});
        // Starts from the shared test parts, then swaps in the real voice runtime, ask session and
        // history binding, so the sheets work against a conversation that is actually kept on
        // disk.
        IvuConsole::Parts p = testsupport::ivuConsoleTestParts(voice.folder, voice.clock, voice.scheduler, board);
        p.voice = runtime;
        p.ask = ask;
        p.history = history;
        console = std::make_unique<IvuConsole>(std::move(p));
    }

    // Every callback captures this, so the rig must outlive any window built from these parts; the
    // console getter returns the current pointer on each call, not a copy made here.
    IvuConsoleWindowParts parts() {
        IvuConsoleWindowParts parts;
        parts.console = [this] { return console.get(); };
        parts.voice = [](IvuConsole&) { return std::make_unique<testsupport::IvuQuietChatVoice>(); };
        parts.reduceMotion = true;
        parts.openSettings = [this] { ++settingsOpened; };
        parts.openEngineSettings = [this] { ++engineSettingsOpened; };
        // The live sheets get the same console getter, the vault path, a lane-bus folder under the
        // root, the shared length model and settings, a new lexicon, the app name and a null last
        // argument.
        parts.sheets = ivuConsoleLiveSheets({parts.console, [this] { return vault; }, root + "/lane-bus", length,
                                             shared, std::make_shared<ivukit::IvuLexicon>(), "vantorel-test", nullptr});
        return parts;
    }

    // Overwrites today's daily note with a single index line, with the day taken from the voice
    // clock; writing again replaces the earlier line, it does not add to it.
    void note(const std::string& line) const {
        const std::string day = qevkit::VaultText::day(voice.clock->now(), "");
        testsupport::writeFile(vault + "/" + qevkit::VaultRenderer::dailyPath(day), "## Index\n- " + line + "\n");
    }
};

// Gathers the text of each line label in the day view, in the order findChildren returns them; an
// empty day gives an empty list.
QStringList liveSheetDayLines(const ivukitui::IvuDaySheet& sheet) {
    QStringList out;
    for (auto* text : sheet.dayView()->findChildren<qevkitui::KitText*>("ivu-day-line-text")) out << text->text();
    return out;
}

TEST(IvuConsoleLiveSheets, TheDayButtonOpensTodaysNote) {
    LiveSheetRig rig;
    // The note is written before the window opens, so the first load of the sheet must already
    // find it.
    rig.note("Ship the release notes");
    IvuConsoleWindow window(rig.parts());
    window.show();
    auto* button = window.findChild<ivukitui::IvuDayButton*>("ivu-your-day");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisibleTo(&window));
    button->click();
    ASSERT_TRUE(window.view()->showingDay());
    // The cast checks that the live sheets give the real day sheet type; a null result means some
    // other widget was shown.
    auto* sheet = qobject_cast<ivukitui::IvuDaySheet*>(window.view()->daySheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // The day is read in the background: the test waits up to five seconds for loading to end
    // before it reads the lines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->loading(); }, 5000));
    EXPECT_TRUE(liveSheetDayLines(*sheet).contains("Ship the release notes"));
    sheet->dayView()->findChild<QAbstractButton*>("ivu-day-done")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.view()->showingDay(); }, 1000));

    // The next opening reads the note as it is then.
    rig.note("Answer the review");
    button->click();
    // The sheet is looked up again after the second click instead of reusing the earlier pointer,
    // because the first sheet was closed with its done button.
    sheet = qobject_cast<ivukitui::IvuDaySheet*>(window.view()->daySheet());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->loading(); }, 5000));
    EXPECT_TRUE(liveSheetDayLines(*sheet).contains("Answer the review"));
}

TEST(IvuConsoleLiveSheets, TheSettingsButtonOpensTheSettingsSheet) {
    LiveSheetRig rig;
    IvuConsoleWindow window(rig.parts());
    window.show();
    window.view()->header()->settingsButton()->click();
    ASSERT_TRUE(window.view()->showingSettings());
    // The sheet is found by object name inside the view's settings container.
    auto* sheet = window.view()->settingsSheet()->findChild<ivukitui::IvuSettingsSheet*>("ivu-settings-sheet");
    ASSERT_NE(sheet, nullptr);
    // The length chosen there goes through the process's one model.
    sheet->findChild<ivukitui::IvuChoiceRow*>("ivu-settings-length")->chip("long")->click();
    EXPECT_EQ(rig.length->current(), qevkit::IvuResponseLength::long_);
    // Looked up again after the length click, so the next click reaches the sheet shown at that
    // moment.
    sheet = window.view()->settingsSheet()->findChild<ivukitui::IvuSettingsSheet*>("ivu-settings-sheet");
    sheet->findChild<QAbstractButton*>("ivu-settings-all")->click();
    // "All settings" calls the window's openSettings exactly once and then closes the sheet.
    EXPECT_EQ(rig.settingsOpened, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.view()->showingSettings(); }, 1000));
    window.view()->header()->settingsButton()->click();
    sheet = window.view()->settingsSheet()->findChild<ivukitui::IvuSettingsSheet*>("ivu-settings-sheet");
    ASSERT_NE(sheet, nullptr);
    // Done closes the sheet without calling openSettings again, so settingsOpened stays at one.
    sheet->findChild<QAbstractButton*>("ivu-settings-done")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.view()->showingSettings(); }, 1000));
}

TEST(IvuConsoleLiveSheets, EngineSettingsOpenTheSettingsOnTheEngineTab) {
    LiveSheetRig rig;
    IvuConsoleWindow window(rig.parts());
    window.show();
    window.view()->header()->settingsButton()->click();
    auto* sheet = window.view()->settingsSheet()->findChild<ivukitui::IvuSettingsSheet*>("ivu-settings-sheet");
    ASSERT_NE(sheet, nullptr);
    sheet->findChild<QAbstractButton*>("ivu-settings-engine")->click();
    // The engine button calls only openEngineSettings; openSettings is not touched.
    EXPECT_EQ(rig.engineSettingsOpened, 1);
    EXPECT_EQ(rig.settingsOpened, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.view()->showingSettings(); }, 1000));
}

// The clear button is offered while the conversation has turns, or while
// the kept one cannot be read; clearing takes it away again.
TEST(IvuConsoleLiveSheets, TheClearButtonFollowsTheConversation) {
    // keep sets keepHistory, file is what history.json holds before binding, turn offers an answer
    // before the window opens, and enabled is the expected state of both the button and
    // ivuConsoleHistoryClearable.
    struct Case {
        const char* name;
        bool keep;
        std::optional<std::string> file;
        bool turn;
        bool enabled;
    };
    // An unreadable kept file with keep on still offers clearing; the same file with keep off does
    // not.
    const std::vector<Case> cases = {
        {"fresh, nothing kept", true, std::nullopt, false, false},
        {"a turn on screen", true, std::nullopt, true, true},
        {"an unreadable kept conversation", true, std::string("{not json"), false, true},
        {"kept but hidden while keeping is off", false, std::string("{not json"), false, false},
    };
    // A turn that arrives while the sheet is open offers the button.
    {
        // Its own scope, so this rig and window are gone before the case loop builds new ones over
        // the same folder.
        LiveSheetRig rig;
        IvuConsoleWindow window(rig.parts());
        window.show();
        // Opens the settings sheet directly instead of through the header button.
        window.view()->setShowingSettings(true);
        auto* sheet = window.view()->settingsSheet();
        EXPECT_FALSE(sheet->findChild<QAbstractButton*>("ivu-clear-history")->isEnabled());
        rig.ask->offer("Here is the record.");
        // Emitted by hand so the open sheet hears that the conversation changed after the offer.
        emit rig.console->conversationChanged();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Any button with that name counts if it is visible in the sheet and enabled, so
                // the check holds whether the sheet changed the old button or built a new one.
                for (auto* button : sheet->findChildren<QAbstractButton*>("ivu-clear-history"))
                    if (button->isVisibleTo(sheet) && button->isEnabled()) return true;
                return false;
            },
            1000));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveSheetRig rig(c.keep, c.file);
        // The turn is offered before the window exists, so the sheet opens with it already there.
        if (c.turn) rig.ask->offer("Here is the record.");
        IvuConsoleWindow window(rig.parts());
        window.show();
        window.view()->setShowingSettings(true);
        auto* clear = window.view()->settingsSheet()->findChild<QAbstractButton*>("ivu-clear-history");
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(clear->isEnabled(), c.enabled);
        // The free function the sheet relies on must agree with the button for every case.
        EXPECT_EQ(ivuConsoleHistoryClearable(*rig.console), c.enabled);
        // Disabled cases stop here; only the offered ones go on to clear.
        if (!c.enabled) continue;
        clear->click();
        EXPECT_TRUE(rig.ask->turns().empty());
        // Clearing empties the session's turns and removes the kept file too.
        EXPECT_FALSE(std::filesystem::exists(rig.voice.folder + "/history.json"));
        // Drawn again: nothing is left to clear.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                auto* now = window.view()->settingsSheet()->findChild<QAbstractButton*>("ivu-clear-history");
                // Waits for a different button object that is disabled, which shows the sheet was
                // drawn again after the clear.
                return now && now != clear && !now->isEnabled();
            },
            1000));
    }
}

}  // namespace
}  // namespace vantorel
