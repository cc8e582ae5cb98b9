/*
 * Drives two history sheets offscreen. The hand-off sheet is given its brief text and a
 * HistoryPlatform of three callbacks: copy, reveal and a save-path chooser. Cancelling, saving and
 * failing saves can therefore be steered from the test, and the sheet's visible note shows each
 * outcome. The scratchpad sheet runs over a HistoryHub whose in-memory keychain the tests can
 * switch off. The ScratchpadPage helper activates the scratchpad driver and waits for its load
 * before building the sheet, so the sheet starts from loaded state. The tests then check typing,
 * counting, saving, copying, clearing, the stored auto-copy setting and the error tone when the
 * keychain fails.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "history_test_support.h"
#include "qevkit-ui/kit/adaptive_action_bar.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/status_note.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/history/scratchpad/scratchpad_model.h"
#include "support/widget_render.h"
#include "vantorel/screens/history/handoff_sheet.h"
#include "vantorel/screens/history/scratchpad_sheet.h"
#include "vantorel/services/history/scratchpad_driver.h"
#include "vantorel/state/history/scratchpad_state.h"

namespace {

using historytest::HistoryHub;

// Returns the save note's text only when the note exists and is visible; otherwise it returns "",
// which is what a cancelled save leaves.
std::string sheetNote(const vantorel::HandoffSheet& sheet) {
    auto* note = sheet.findChild<qevkitui::KitText*>("handoff-save-note");
    return note && note->isVisible() ? note->text().toStdString() : std::string();
}

TEST(HandoffSheetTest, CopiesAndSavesTheBriefPrivately) {
    std::vector<std::string> copied;
    std::optional<std::string> chosen;
    // The second callback (reveal) is left empty. The chooser checks the proposed file name and
    // returns whatever `chosen` holds at that moment.
    vantorel::HistoryPlatform platform{[&](const std::string& text) { copied.push_back(text); },
                                       {},
                                       [&](const std::string& proposed) {
                                           EXPECT_EQ(proposed, "vantorel-handoff.md");
                                           return chosen;
                                       }};
    vantorel::HandoffSheet sheet("# Hand-off\n\nfinish the parser\n", platform);
    sheet.show();
    sheet.findChild<QAbstractButton*>("handoff-copy-all")->click();
    EXPECT_EQ(copied, std::vector<std::string>{"# Hand-off\n\nfinish the parser\n"});

    // A cancelled dialog writes nothing and says nothing.
    sheet.saveToFile();
    // `chosen` is still empty here, which the chooser reports as a cancelled dialog.
    EXPECT_EQ(sheetNote(sheet), "");

    const std::string folder = testsupport::TestEnv::current().root + "/briefs";
    // Writing a file creates the briefs folder, so the save below lands in a directory that
    // exists.
    testsupport::writeFile(folder + "/keep", "");
    chosen = folder + "/vantorel-handoff.md";
    sheet.findChild<QAbstractButton*>("handoff-save")->click();
    EXPECT_EQ(testsupport::readFile(*chosen), "# Hand-off\n\nfinish the parser\n");
    struct stat info {};
    ASSERT_EQ(::stat(chosen->c_str(), &info), 0);
    // Masks the permission bits: 0600 means read and write for the owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(sheetNote(sheet), "Saved vantorel-handoff.md");

    // The "gone" folder is never created, so this save must fail.
    chosen = testsupport::TestEnv::current().root + "/gone/brief.md";
    sheet.saveToFile();
    // rfind from position 0 is a starts-with check; the full note is printed if it fails.
    EXPECT_EQ(sheetNote(sheet).rfind("Save failed: ", 0), 0u) << sheetNote(sheet);
    auto* note = sheet.findChild<qevkitui::KitText*>("handoff-save-note");
    EXPECT_EQ(note->textColor(), qevkitui::tokenColor(qevkit::Theme::beacon));
    // A failed save leaves the sheet open, with the note in the beacon color and no file written.
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(std::filesystem::exists(*chosen));
}

TEST(HandoffSheetTest, RendersInBothAppearancesAndNarrowsToTheCompactBar) {
    // An empty platform: this test neither copies nor saves.
    vantorel::HandoffSheet sheet("# Hand-off pack\n\n- project: app\n- branch: main\n\nfinish the parser\n", {});
    sheet.resize(520, 440);
    sheet.show();
    for (auto appearance : {qevkit::Appearance::light, qevkit::Appearance::dark}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        historytest::settle();
        testsupport::renderToPng(sheet, "handoff_sheet_" + historytest::appearanceName(appearance));
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
    auto* bar = sheet.findChild<qevkitui::VantorAdaptiveActionBar*>("handoff-actions");
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->showsWide());
    // At 520 wide the bar shows its wide form, but it would not fit that form into 160, where the
    // compact bar is used.
    EXPECT_FALSE(bar->fitsWide(160));
}

// The driver must finish activate before the sheet is built, which is why the wait comes first.
struct ScratchpadPage {
    HistoryHub hub;
    std::unique_ptr<vantorel::KestruneScratchpadSheet> sheet;
    ScratchpadPage() {
        bool loaded = false;
        hub.state->scratchpadDriver().activate([&] { loaded = true; });
        EXPECT_TRUE(hubtest::waitUntil([&] { return loaded; }));
        sheet = std::make_unique<vantorel::KestruneScratchpadSheet>(*hub.state);
        sheet->show();
        historytest::settle();
    }
    // Returns nullptr when no child has that name, so callers can test for presence.
    template <class T = QWidget>
    T* named(const char* name) const {
        return sheet->findChild<T*>(name);
    }
    // Returns "" when the status note is absent, so the waits below just keep polling.
    std::string status() const {
        auto* note = named<qevkitui::StatusNote>("kestrune-scratchpad-status");
        return note ? note->textView()->text().toStdString() : std::string();
    }
};

TEST(ScratchpadSheetTest, TypeSaveCountCopyAndClear) {
    ScratchpadPage page;
    // Before any text, the empty marker shows and save is disabled.
    EXPECT_TRUE(page.named("kestrune-scratchpad-empty")->isVisible());
    EXPECT_FALSE(page.named<QAbstractButton>("kestrune-scratchpad-save")->isEnabled());
    page.named<QPlainTextEdit>("kestrune-scratchpad-editor")->setPlainText("Next: bench the parser");
    historytest::settle();
    EXPECT_EQ(page.hub.state->scratchpad().text(), "Next: bench the parser");
    EXPECT_FALSE(page.named("kestrune-scratchpad-empty")->isVisible());
    // "Next: bench the parser" is 22 characters, and the count follows the editor as it changes.
    EXPECT_EQ(page.named<qevkitui::KitText>("kestrune-scratchpad-character-count")->text(), "22 characters");
    page.named<QAbstractButton>("kestrune-scratchpad-save")->click();
    // Saving completes asynchronously; the wait ends when the status note reports the encrypted
    // local save.
    ASSERT_TRUE(hubtest::waitUntil([&] { return page.status() == "Saved locally in an encrypted scratchpad."; }));

    for (auto appearance : {qevkit::Appearance::light, qevkit::Appearance::dark}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        historytest::settle();
        testsupport::renderToPng(*page.sheet, "scratchpad_sheet_" + historytest::appearanceName(appearance));
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);

    // Fills the editor with exactly kCharacterCap characters. The count renders with a thousands
    // separator, as the expected text shows.
    page.named<QPlainTextEdit>("kestrune-scratchpad-editor")
        ->setPlainText(
            QString(static_cast<int>(qevkit::history::KestruneScratchpadPayload::kCharacterCap), QChar('a')));
    historytest::settle();
    EXPECT_EQ(page.named<qevkitui::KitText>("kestrune-scratchpad-character-count")->text(), "4,000 characters");

    page.named<QAbstractButton>("kestrune-scratchpad-copy")->click();
    historytest::settle();
    // Copying records a lastCopiedAt time in the scratchpad state.
    EXPECT_TRUE(page.hub.state->scratchpad().lastCopiedAt().has_value());

    page.named<QAbstractButton>("kestrune-scratchpad-clear")->click();
    // Clearing first empties the state asynchronously; the extra settle then lets the editor and
    // the empty marker follow.
    ASSERT_TRUE(hubtest::waitUntil([&] { return page.hub.state->scratchpad().text().empty(); }));
    historytest::settle();
    EXPECT_TRUE(page.named<QPlainTextEdit>("kestrune-scratchpad-editor")->toPlainText().isEmpty());
    EXPECT_TRUE(page.named("kestrune-scratchpad-empty")->isVisible());
}

TEST(ScratchpadSheetTest, TheAutoCopySwitchIsStored) {
    ScratchpadPage page;
    page.named<QCheckBox>("kestrune-scratchpad-auto-copy")->click();
    historytest::settle();
    // One click stores the whole config under its versioned defaults key, as JSON with
    // auto_copy_enabled true and version 1.
    EXPECT_EQ(page.hub.fixture.defaults.value("kestruneScratchpad.config.v1"),
              std::optional(nlohmann::json::parse(R"({"auto_copy_enabled":true,"version":1})")));
    EXPECT_TRUE(page.named<QCheckBox>("kestrune-scratchpad-auto-copy")->isChecked());
}

TEST(ScratchpadSheetTest, AFailingKeychainShowsTheErrorTone) {
    ScratchpadPage page;
    // The keychain is switched off before the save, so the save itself is what fails.
    page.hub.keychain->setUnavailable(true);
    page.named<QPlainTextEdit>("kestrune-scratchpad-editor")->setPlainText("secret plan");
    page.named<QAbstractButton>("kestrune-scratchpad-save")->click();
    ASSERT_TRUE(hubtest::waitUntil([&] { return page.named("kestrune-scratchpad-error") != nullptr; }));
    auto* note = page.named<qevkitui::StatusNote>("kestrune-scratchpad-error");
    EXPECT_FALSE(note->textView()->text().isEmpty());
    EXPECT_EQ(page.hub.state->scratchpad().statusTone(), vantorel::ScratchpadStatusTone::error);
}

// A keyring that cannot be reached when the sheet's note is read again:
// the sheet says the scratchpad is unavailable, in the error tone.
TEST(ScratchpadSheetTest, AnUnreachableKeyringOnReadingShowsTheUnavailableStatus) {
    // First saves a note while the keychain works, then builds a second state from the same
    // fixture and keychain with the keychain turned off.
    HistoryHub hub;
    bool done = false;
    hub.state->scratchpadDriver().activate([&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    hub.state->scratchpad().setText("kept note");
    done = false;
    hub.state->scratchpadDriver().save([&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));

    hub.keychain->setUnavailable(true);
    // The new state shares the keychain, so its activate has to read the saved note through the
    // unavailable keychain.
    auto& state = hub.fixture.make([&](vantorel::HubContext& c) { c.keychain = hub.keychain; });
    vantorel::KestruneScratchpadSheet sheet(state);
    sheet.show();
    done = false;
    state.scratchpadDriver().activate([&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    historytest::settle();
    auto* note = sheet.findChild<qevkitui::StatusNote*>("kestrune-scratchpad-error");
    ASSERT_TRUE(note);
    // The failure shows in the error note whose text begins "Scratchpad unavailable"; the text is
    // printed on failure.
    EXPECT_TRUE(note->textView()->text().startsWith("Scratchpad unavailable"))
        << note->textView()->text().toStdString();
}

}  // namespace
