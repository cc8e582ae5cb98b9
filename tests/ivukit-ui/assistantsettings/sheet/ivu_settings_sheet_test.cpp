/*
 * Drives the assistant settings sheet through a harness that gives each test its own folder of
 * shared settings, a live settings source and a length model. The tests check the order and
 * minimum size of the blocks, and the heading orb that follows the live voice only while the sheet
 * is shown. Other tests check how edits write through to the live settings or the shared settings
 * file, and how changes made elsewhere show in the open sheet. The modal presentation, the persona
 * fallback, the action callbacks, the sound and speech-pattern switches and the explicit-word
 * download state are covered too. Teardown order between the sheet and the corpus synchroniser is
 * checked last. Each block is rendered in both appearances.
 */
#include "ivukit-ui/assistantsettings/sheet/ivu_settings_sheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "ivukit-ui/assistantsettings/blocks/ivu_choice_row.h"
#include "ivukit-ui/assistantsettings/form/ivu_settings_form.h"
#include "ivukit-ui/orb/view/ivu_orb_view.h"
#include "ivukit/cast/copy/ivu_panel_copy.h"
#include "ivukit/wording/speech/ivu_speech_profile.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "support/ivu_form_live_source.h"
#include "support/test_env.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace {

using ivukitui::IvuSettingsSheet;

// Three rounds of posted events and deferred deletes let updates that queue further work, and
// widgets replaced by deleteLater, finish before a test asserts on what is left.
void sheetSettle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Each harness uses a folder named after its test under the test root, so shared-settings files
// never collide between tests.
struct SheetHarness {
    testsupport::IvuFormLiveSource live;
    std::shared_ptr<const qevkit::SharedSettings> shared;
    std::shared_ptr<ivukit::IvuLengthModel> length;
    // Counts calls of the sheet's done callback.
    int done = 0;
    // Declared last, so it is destroyed first, before the live source and settings it was built
    // from.
    std::unique_ptr<IvuSettingsSheet> sheet;

    explicit SheetHarness(const std::string& name, IvuSettingsSheet::Actions actions = {},
                          std::function<std::string()> voiceLocale = {}, ivukit::IvuSettings start = {},
                          ivukit::IvuExplicitCorpusSync* corpus = nullptr)
        : shared(std::make_shared<const qevkit::SharedSettings>(testsupport::TestEnv::current().root + "/" + name +
                                                                "/shared-settings.json")),
          length(std::make_shared<ivukit::IvuLengthModel>(shared, "vantorel-test")) {
        // The start settings go into the live source before the sheet exists, so the sheet reads
        // them when it is built.
        live.current = std::move(start);
        sheet = std::make_unique<IvuSettingsSheet>(IvuSettingsSheet::Parts{
            live, length, shared, std::make_shared<ivukit::IvuLexicon>(), "vantorel-test", std::move(actions),
            [this] { ++done; }, std::move(voiceLocale), folder(name), corpus});
        // The sheet is shown and settled because some work, such as following the live voice or
        // asking for the explicit words, starts only when it is shown.
        sheet->show();
        sheetSettle();
    }
    // Folder for the sheet's own files, beside the shared-settings file of the same test.
    static std::string folder(const std::string& name) {
        return testsupport::TestEnv::current().root + "/" + name + "/ivu";
    }
    // Resets the process-wide assistant name held by L10n, so each test starts from the default
    // name.
    ~SheetHarness() { qevkit::L10n::shared().setAssistantName(std::nullopt); }
    template <typename T = QWidget>
    T* find(const std::string& name) const {
        return sheet->findChild<T*>(QString::fromStdString(name));
    }
};

// Each block's top, mapped into sheet coordinates, must be strictly below the one before it.
TEST(IvuSettingsSheetWidget, BlocksComeInOrderAtTheLeastSizeAndDoneCloses) {
    SheetHarness h("order");
    EXPECT_EQ(h.sheet->objectName(), "ivu-settings-sheet");
    EXPECT_GE(h.sheet->minimumWidth(), 360);
    EXPECT_GE(h.sheet->minimumHeight(), 480);
    int last = -1;
    for (const char* block : {"ivu-settings-block-voice", "ivu-settings-block-name", "ivu-settings-block-personality",
                              "ivu-settings-block-speech", "ivu-settings-block-explicit", "ivu-settings-block-tone",
                              "ivu-settings-block-sound", "ivu-settings-block-language", "ivu-settings-block-moments",
                              "ivu-settings-block-conversation", "ivu-settings-block-provider"}) {
        QWidget* found = h.find(block);
        ASSERT_NE(found, nullptr) << block;
        const int y = found->mapTo(h.sheet.get(), QPoint(0, 0)).y();
        EXPECT_GT(y, last) << block;
        last = y;
    }
    // One click of done must call the done callback exactly once.
    h.find<QAbstractButton>("ivu-settings-done")->click();
    EXPECT_EQ(h.done, 1);
}

TEST(IvuSettingsSheetWidget, TheHeadsOrbShowsTheFleetAndFollowsTheLiveVoiceWhileShown) {
    using VoiceKind = ivukit::IvuVoiceState::Kind;
    testsupport::IvuFormLiveSource live;
    const auto shared = std::make_shared<const qevkit::SharedSettings>(testsupport::TestEnv::current().root +
                                                                       "/orbhead/shared-settings.json");
    ivukit::IvuLiveVoice relay;
    // The relay already holds "thinking" before the sheet exists, so the sheet must pick up the
    // current state rather than wait for the next one.
    relay.publish(ivukit::IvuVoiceState::of(VoiceKind::thinking));
    IvuSettingsSheet::Parts parts{live, std::make_shared<ivukit::IvuLengthModel>(shared, "vantorel-test"), shared,
                                  std::make_shared<ivukit::IvuLexicon>(), "vantorel-test"};
    parts.kind = qevkit::HonestState::Kind::completeWithFindings;
    parts.liveVoice = &relay;
    IvuSettingsSheet sheet(std::move(parts));
    auto* orb = sheet.findChild<ivukitui::IvuOrbView*>("ivu-settings-orb");
    ASSERT_NE(orb, nullptr);
    EXPECT_EQ(orb->state(), qevkit::HonestState::Kind::completeWithFindings);
    // The heading orb has a fixed 28 by 28 size.
    EXPECT_EQ(orb->size(), QSize(28, 28));
    EXPECT_EQ(relay.subscribers(), 0u);  // nothing followed until shown

    sheet.show();
    sheetSettle();
    // Being shown subscribes the sheet to the relay and takes its current state at once.
    EXPECT_EQ(orb->voice().kind, VoiceKind::thinking);
    relay.publish(ivukit::IvuVoiceState::of(VoiceKind::speaking));
    EXPECT_EQ(orb->voice().kind, VoiceKind::speaking);
    // The orb sits left of the title in the head.
    const QWidget* title = sheet.findChild<QWidget*>("ivu-settings-title");
    ASSERT_NE(title, nullptr);
    EXPECT_LT(orb->mapTo(&sheet, QPoint(0, 0)).x(), title->mapTo(&sheet, QPoint(0, 0)).x());

    // While hidden the sheet no longer follows the relay, so the orb keeps "speaking".
    sheet.hide();
    relay.publish(ivukit::IvuVoiceState::of(VoiceKind::listening));
    EXPECT_EQ(orb->voice().kind, VoiceKind::speaking);
    sheet.show();
    sheetSettle();
    // Shown again, it catches up to the latest state, "listening".
    EXPECT_EQ(orb->voice().kind, VoiceKind::listening);
}

TEST(IvuSettingsSheetWidget, ReturnInTheSayAsFieldSavesBothFieldsAndRefusalsDisableSaving) {
    SheetHarness h("name");
    auto* name = h.find<QLineEdit>("ivu-settings-name");
    auto* sayAs = h.find<QLineEdit>("ivu-settings-name-say-as");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Ivu");
    // Twenty-five letters, one over the 24-character limit, disable saving and show the limit in
    // the note.
    name->setText("Abcdefghijklmnopqrstuvwxy");
    EXPECT_FALSE(h.find<QAbstractButton>("ivu-settings-name-save")->isEnabled());
    EXPECT_EQ(h.find<QLabel>("ivu-settings-name-note")->text(), "That's longer than 24 characters.");
    name->setText("Nova");
    sayAs->setText("Noh-vah");
    EXPECT_TRUE(h.find<QAbstractButton>("ivu-settings-name-save")->isEnabled());
    // Return in the say-as field saves both the name and its pronunciation into the shared
    // settings.
    QTest::keyClick(sayAs, Qt::Key_Return);
    EXPECT_EQ(h.shared->ivuName(), "Nova");
    EXPECT_EQ(h.shared->ivuNamePronunciation(), "Noh-vah");
    EXPECT_EQ(h.find<QLabel>("ivu-settings-name-note")->text(), "Saved. Both apps now call your assistant Nova.");
}

TEST(IvuSettingsSheetWidget, AChangeMadeElsewhereShowsInTheOpenSheet) {
    SheetHarness h("follow");
    EXPECT_FALSE(h.find<QCheckBox>("ivu-settings-speaks")->isChecked());
    // The full form writes through the same running assistant.
    auto form = std::make_unique<ivukitui::IvuSettingsForm>(ivukitui::IvuSettingsForm::Parts{
        ivukit::IvuFormPalette::standard(),
        {ivukit::IvuSettingsStore(testsupport::TestEnv::current().root + "/follow/ivu"), h.shared, &h.live, nullptr,
         "vantorel-test"},
        nullptr,
        std::nullopt});
    // Changing speak in the form must reach the open sheet's switch once events settle.
    form->model().update([](ivukit::IvuSettings& s) { s.speak = ivukit::IvuSettings::Speak::fullFinding; });
    sheetSettle();
    EXPECT_TRUE(h.find<QCheckBox>("ivu-settings-speaks")->isChecked());
    // Its own switch writes through the running assistant too.
    h.find<QCheckBox>("ivu-settings-moments")->click();
    sheetSettle();
    EXPECT_EQ(h.live.current.showMoments, false);
    // The length chips write to the shared settings rather than the live settings, and the clicked
    // chip becomes the selected one.
    h.find<ivukitui::IvuChoiceRow>("ivu-settings-length")->chip("long")->click();
    sheetSettle();
    EXPECT_EQ(h.shared->ivuResponseLength(), qevkit::IvuResponseLength::long_);
    EXPECT_TRUE(h.find<ivukitui::IvuChoiceRow>("ivu-settings-length")->chip("long")->selected());
}

TEST(IvuSettingsSheetWidget, PresentedItIsWindowModalAndDoneClosesIt) {
    QWidget window;
    window.show();
    testsupport::IvuFormLiveSource live;
    const auto shared =
        std::make_shared<const qevkit::SharedSettings>(testsupport::TestEnv::current().root + "/modal/shared.json");
    // present builds the sheet inside a dialog on the given window and returns that dialog.
    QDialog* dialog = IvuSettingsSheet::present({live, nullptr, shared, nullptr, "vantorel-test", {}, {}}, &window);
    sheetSettle();
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(dialog->isVisible());
    dialog->findChild<QAbstractButton*>("ivu-settings-done")->click();
    sheetSettle();
    // After done and a settle, no dialog remains among the window's children.
    EXPECT_TRUE(window.findChildren<QDialog*>().isEmpty());
}

// Reads the lead label inside a block, the line that names the block's current value.
std::string sheetLead(const SheetHarness& h, const char* block) {
    return h.find(block)->findChild<QLabel*>("ivu-settings-lead")->text().toStdString();
}

TEST(IvuSettingsSheetWidget, VoiceAndPersonalityFollowThePersonaPickedAndAStrayIdFallsBack) {
    const auto& personas = ivukit::IvuPanelCopy::personas();
    ASSERT_GE(personas.size(), 2u);
    ivukit::IvuSettings stray;
    // An id that isn't in the persona table.
    stray.personaId = "nobody-here";
    SheetHarness h("persona", {}, {}, stray);
    // A stored id outside the table: the host's default is named and selected.
    EXPECT_EQ(sheetLead(h, "ivu-settings-block-voice"), "Chief of Staff");
    EXPECT_TRUE(h.find<ivukitui::IvuChoiceRow>("ivu-settings-persona")->chip("ivu")->selected());

    const ivukit::IvuPersona& other = personas[1];
    // Picking the second persona writes its id live, renames the voice lead and moves the
    // selection off "ivu".
    h.find<ivukitui::IvuChoiceRow>("ivu-settings-persona")->chip(other.id)->click();
    sheetSettle();
    EXPECT_EQ(h.live.current.personaId, other.id);
    EXPECT_EQ(sheetLead(h, "ivu-settings-block-voice"), ivukit::IvuPanelCopy::name(other));
    EXPECT_TRUE(h.find<ivukitui::IvuChoiceRow>("ivu-settings-persona")->chip(other.id)->selected());
    EXPECT_FALSE(h.find<ivukitui::IvuChoiceRow>("ivu-settings-persona")->chip("ivu")->selected());

    // The selected chip tapped again is applied once more, unchanged.
    const int before = h.live.updates;
    h.find<ivukitui::IvuChoiceRow>("ivu-settings-persona")->chip(other.id)->click();
    sheetSettle();
    EXPECT_EQ(h.live.updates, before + 1);
    EXPECT_EQ(h.live.current.personaId, other.id);
}

TEST(IvuSettingsSheetWidget, EveryWayOutCallsItsActionAndKeepHistoryWritesTheSetting) {
    int compare = 0;
    int all = 0;
    int cleared = 0;
    bool clearable = false;
    // Actions in order: compare, open all settings, clear history, and a predicate that says
    // whether there is history to clear.
    SheetHarness h("actions", {[&] { ++compare; }, [&] { ++all; }, [&] { ++cleared; }, [&] { return clearable; }});
    h.find<QAbstractButton>("ivu-settings-compare")->click();
    EXPECT_EQ(compare, 1);
    h.find<QAbstractButton>("ivu-settings-language")->click();
    h.find<QAbstractButton>("ivu-settings-engine")->click();
    h.find<QAbstractButton>("ivu-settings-all")->click();
    // The language, engine and all-settings buttons all call the same all-settings action, so
    // three clicks count three.
    EXPECT_EQ(all, 3);
    EXPECT_EQ(sheetLead(h, "ivu-settings-block-language"), "English");
    EXPECT_EQ(sheetLead(h, "ivu-settings-block-provider"), "ZephraAI");

    // Nothing to clear: the button is off until there is.
    EXPECT_FALSE(h.find<QAbstractButton>("ivu-clear-history")->isEnabled());
    clearable = true;
    // Turning history on redraws the sheet, which reads the predicate again and now enables the
    // clear button.
    h.find<QCheckBox>("ivu-settings-keep-history")->click();
    sheetSettle();
    EXPECT_TRUE(h.live.current.keepHistory);
    EXPECT_TRUE(h.find<QCheckBox>("ivu-settings-keep-history")->isChecked());
    ASSERT_TRUE(h.find<QAbstractButton>("ivu-clear-history")->isEnabled());
    h.find<QAbstractButton>("ivu-clear-history")->click();
    EXPECT_EQ(cleared, 1);
    h.find<QCheckBox>("ivu-settings-keep-history")->click();
    sheetSettle();
    EXPECT_FALSE(h.live.current.keepHistory);
}

TEST(IvuSettingsSheetWidget, ASoundSwitchForAVoiceOfAnotherLanguageIsOffButShowsItsValue) {
    struct Case {
        const char* locale;
        bool english;
    };
    // Cases: "de_DE" is not English, "EN_us" is English despite its letter case, "en" alone is
    // English, and "fr-en" is not, since it doesn't begin with English.
    for (const Case& c : {Case{"de_DE", false}, Case{"EN_us", true}, Case{"en", true}, Case{"fr-en", false}}) {
        SCOPED_TRACE(c.locale);
        ivukit::IvuSettings speaking;
        speaking.speak = ivukit::IvuSettings::Speak::fullFinding;
        SheetHarness h(
            std::string("sound-") + c.locale, {}, [&] { return std::string(c.locale); }, speaking);
        auto* toggle = h.find<QCheckBox>("ivu-settings-speaks");
        // The switch always shows the stored value, checked for full finding, but is usable only
        // for an English voice.
        EXPECT_TRUE(toggle->isChecked());
        EXPECT_EQ(toggle->isEnabled(), c.english);
        const QString sub = h.find("ivu-settings-block-sound")->findChild<QLabel*>("ivu-switch-sub")->text();
        // The "speaks English for now" sub-line appears exactly when the voice isn't English.
        EXPECT_EQ(sub.contains("speaks English for now"), !c.english);
    }
    // Off from full finding, then on again: headline only.
    ivukit::IvuSettings speaking;
    speaking.speak = ivukit::IvuSettings::Speak::fullFinding;
    SheetHarness h("sound-flip", {}, {}, speaking);
    h.find<QCheckBox>("ivu-settings-speaks")->click();
    sheetSettle();
    // Turning the switch off stores silent.
    EXPECT_EQ(h.live.current.speak, ivukit::IvuSettings::Speak::silent);
    h.find<QCheckBox>("ivu-settings-speaks")->click();
    sheetSettle();
    // Turning it back on stores headline only, not the full finding it started from.
    EXPECT_EQ(h.live.current.speak, ivukit::IvuSettings::Speak::headlineOnly);
}

TEST(IvuSettingsSheetWidget, ForgettingThePatternsShowsItsOutcomeUntilTheSheetOpensAgain) {
    SheetHarness h("speech");
    EXPECT_TRUE(h.find<QCheckBox>("ivu-settings-speech")->isChecked());
    const auto progress = [&] { return h.find<QLabel>("ivu-settings-speech-progress")->text().toStdString(); };
    // With no stored profile, the progress line says mirroring starts after 6 messages.
    EXPECT_EQ(progress(), "Not enough yet: Ivu starts mirroring you after 6 messages.");

    std::filesystem::create_directories(SheetHarness::folder("speech"));
    const std::string file = SheetHarness::folder("speech") + "/speech-pattern.json";
    ivukit::IvuSpeechProfile learned;
    learned.samples = 6;
    // A profile with 6 samples is written where the sheet looks for it.
    ASSERT_TRUE(ivukit::IvuSpeechPatternStore(file).save(learned));
    // Turning learning off forces a redraw, which reads the file again and now reports the 6
    // messages.
    h.find<QCheckBox>("ivu-settings-speech")->click();  // a redraw reads the file again
    sheetSettle();
    EXPECT_EQ(h.live.current.learnSpeech, std::optional(false));
    EXPECT_EQ(progress(), "Learned from your messages so far: 6.");

    // Forget deletes the file, shows its outcome line and leaves learning off.
    h.find<QAbstractButton>("ivu-settings-speech-forget")->click();
    sheetSettle();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(progress(), "Forgotten. Nothing about how you talk is kept.");
    EXPECT_EQ(h.live.current.learnSpeech, std::optional(false));
    // Hiding and showing the sheet again drops the forgotten line and shows the usual progress
    // text.
    h.sheet->hide();
    h.sheet->show();
    sheetSettle();
    EXPECT_EQ(progress(), "Not enough yet: Ivu starts mirroring you after 6 messages.");
}

// The team cloud's answer, at the machine's edge.
class SheetCorpusFetcher final : public ivukit::IvuExplicitCorpusFetching {
public:
    int asked = 0;
    void fetchCorpus(std::function<void(ivukit::IvuExplicitCorpusFetch)> done) override {
        ++asked;
        done({ivukit::IvuExplicitCorpusFetch::Kind::notSignedIn, {}, 0});
    }
};

// A keyring that holds nothing: no sealed words are ever opened.
class SheetNoKeyring final : public ivukit::IvuExplicitCorpusKeyring {
public:
    // Returns an empty key reading for either argument, and reports forgetting as done.
    ivukit::IvuExplicitKeyReading key(bool) override { return {}; }
    bool forget() override { return true; }
};

TEST(IvuSettingsSheetWidget, ExplicitLanguageShowsWhereTheWordsStandAndTriesAgainOnlyWhereItCan) {
    ivukit::IvuExplicitCorpus words;
    // A synchroniser with nothing installed, so it has no way to fetch the words.
    ivukit::IvuExplicitCorpusSync unchanneled(words);
    {
        SheetHarness h("explicit-none", {}, {}, {}, &unchanneled);
        EXPECT_FALSE(h.find<QCheckBox>("ivu-settings-explicit")->isChecked());
        // The state row exists only while explicit language is on.
        EXPECT_EQ(h.find("ivu-settings-explicit-state"), nullptr);
        h.find<QCheckBox>("ivu-settings-explicit")->click();
        sheetSettle();
        EXPECT_EQ(h.live.current.explicitLanguage, std::optional(true));
        ASSERT_NE(h.find("ivu-settings-explicit-state"), nullptr);
        EXPECT_EQ(h.find<QLabel>("ivu-settings-explicit-state")->text(),
                  "This app can't download the explicit words yet, so Ivu keeps it clean.");
        // With no way to fetch, no retry button is offered.
        EXPECT_EQ(h.find("ivu-settings-explicit-retry"), nullptr);
    }

    ivukit::IvuExplicitCorpus fetched;
    ivukit::IvuExplicitCorpusSync sync(fetched);
    auto fetcher = std::make_shared<SheetCorpusFetcher>();
    // This synchroniser has the fetcher and a vault under the test's own folder, with the keyring
    // that holds nothing.
    sync.install(fetcher, ivukit::IvuExplicitCorpusVault(SheetHarness::folder("explicit-signed-out") + "/sealed",
                                                         std::make_shared<SheetNoKeyring>()));
    ivukit::IvuSettings chosen;
    chosen.explicitLanguage = true;
    SheetHarness h("explicit-signed-out", {}, {}, chosen, &sync);
    // Chosen in an earlier run: asked for once when the sheet comes on screen.
    EXPECT_EQ(fetcher->asked, 1);
    ASSERT_NE(h.find("ivu-settings-explicit-retry"), nullptr);
    EXPECT_TRUE(h.find<QLabel>("ivu-settings-explicit-state")->text().startsWith("The explicit words download only"));
    // Retry asks the fetcher a second time.
    h.find<QAbstractButton>("ivu-settings-explicit-retry")->click();
    sheetSettle();
    EXPECT_EQ(fetcher->asked, 2);
    // Off: the state row goes at once.
    h.find<QCheckBox>("ivu-settings-explicit")->click();
    sheetSettle();
    EXPECT_EQ(h.live.current.explicitLanguage, std::optional(false));
    EXPECT_EQ(h.find("ivu-settings-explicit-state"), nullptr);
}

// A team cloud that answers only when the test says so.
class SheetLateFetcher final : public ivukit::IvuExplicitCorpusFetching {
public:
    // Keeps the callback so the test decides when, and with what, the fetch ends.
    std::function<void(ivukit::IvuExplicitCorpusFetch)> waiting;
    void fetchCorpus(std::function<void(ivukit::IvuExplicitCorpusFetch)> done) override { waiting = std::move(done); }
};

TEST(IvuSettingsSheetWidget, TheStateLineFollowsAFetchThatEndsWhileTheSheetIsOpen) {
    ivukit::IvuExplicitCorpus words;
    ivukit::IvuExplicitCorpusSync sync(words);
    auto fetcher = std::make_shared<SheetLateFetcher>();
    sync.install(fetcher, ivukit::IvuExplicitCorpusVault(SheetHarness::folder("explicit-late") + "/sealed",
                                                         std::make_shared<SheetNoKeyring>()));
    ivukit::IvuSettings chosen;
    chosen.explicitLanguage = true;
    SheetHarness h("explicit-late", {}, {}, chosen, &sync);
    // The fetch started on show and is still open.
    ASSERT_TRUE(fetcher->waiting);
    const QString fetching = h.find<QLabel>("ivu-settings-explicit-state")->text();
    // No retry button is offered while a fetch is still open.
    EXPECT_EQ(h.find("ivu-settings-explicit-retry"), nullptr);
    // The answer comes from the synchroniser alone; the sheet did nothing.
    fetcher->waiting({ivukit::IvuExplicitCorpusFetch::Kind::refused, {}, 403});
    sheetSettle();
    ASSERT_NE(h.find<QLabel>("ivu-settings-explicit-state"), nullptr);
    EXPECT_NE(h.find<QLabel>("ivu-settings-explicit-state")->text(), fetching);
    EXPECT_EQ(h.find<QLabel>("ivu-settings-explicit-state")->text().toStdString(),
              *ivukit::IvuExplicitCorpusSync::line({ivukit::IvuExplicitCorpusSync::State::Kind::refused, 0}));
    EXPECT_NE(h.find("ivu-settings-explicit-retry"), nullptr);
    // A sheet that closed hears nothing more.
    h.sheet.reset();
    sync.reconcile(false, false);
}

TEST(IvuSettingsSheetWidget, ASheetOutlivingItsSynchroniserClosesQuietly) {
    ivukit::IvuExplicitCorpus words;
    auto sync = std::make_unique<ivukit::IvuExplicitCorpusSync>(words);
    SheetHarness h("explicit-gone", {}, {}, {}, sync.get());
    // The synchroniser is destroyed while the sheet that was built with it still exists.
    sync.reset();  // the console went first, as at quit
    // Destroying the sheet afterwards must end the test without a crash.
    h.sheet.reset();
    SUCCEED();
}

class IvuSettingsSheetRenderTest : public ::testing::TestWithParam<qevkit::Appearance> {
protected:
    void TearDown() override { qevkitui::ActiveAppearance::shared().setForced(std::nullopt); }
};

TEST_P(IvuSettingsSheetRenderTest, TheSheetIsDarkInBothAppearances) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    SheetHarness h("render-" + look);
    h.sheet->resize(420, 620);
    sheetSettle();
    // Dark in the light appearance too: most of what is drawn is dark.
    const QImage shown(QString::fromStdString(testsupport::renderAtOwnSize(*h.sheet, "ivu_settings_sheet_" + look)));
    ASSERT_FALSE(shown.isNull());
    double lightness = 0;
    // Every fourth pixel in each direction is sampled.
    for (int y = 0; y < shown.height(); y += 4)
        for (int x = 0; x < shown.width(); x += 4) lightness += shown.pixelColor(x, y).lightnessF();
    // The divisor rounds each side up and so equals the sample count: a 420 by 620 image gives 105
    // times 155, or 16275 samples, whose mean lightness must stay below 0.35.
    EXPECT_LT(lightness / ((shown.height() + 3) / 4 * ((shown.width() + 3) / 4)), 0.35) << look;
    // Every block at once, tall enough not to scroll, none of it cut.
    h.sheet->resize(420, 2000);
    sheetSettle();
    testsupport::renderUncut(*h.sheet, "ivu_settings_sheet_all_" + look);
}

INSTANTIATE_TEST_SUITE_P(Appearances, IvuSettingsSheetRenderTest,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark),
                         [](const auto& info) { return info.param == qevkit::Appearance::dark ? "dark" : "light"; });

}  // namespace
