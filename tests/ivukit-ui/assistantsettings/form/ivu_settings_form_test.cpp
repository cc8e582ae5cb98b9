/*
 * Widget tests for the assistant settings form. They cover microphone-mode consent, direct store
 * writes when there is no live source, a failed-save note, an unreadable settings file, the
 * call-awareness reading line with its timer, a running voice acting as the live source, and light
 * and dark render snapshots. FormWidgetHarness builds the form in a shown window under a per-test
 * folder and sizes it to the form's full height. Its settle pumps events and deferred deletes
 * after each action, so asynchronous writes and closed cards have landed before the test asserts.
 */
#include "ivukit-ui/assistantsettings/form/ivu_settings_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "ivukit-ui/assistantsettings/form/ivu_mic_consent_card.h"
#include "ivukit-ui/cast/picker/ivu_cast_picker.h"
#include "ivukit/chat/words/ivu_mic_words.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "support/ivu_form_live_source.h"
#include "support/ivu_orb_runtime.h"
#include "support/qt_wait.h"
#include "support/test_env.h"
#include "support/widget_render.h"

namespace {

using ivukit::IvuMicMode;
using ivukit::IvuSettings;
using ivukitui::IvuSettingsForm;

// Each harness gets its own folder from its name, so tests never share settings or history files.
struct FormWidgetHarness {
    std::string folder;
    std::shared_ptr<const qevkit::SharedSettings> shared;
    // Records clear notices the form posts; posted counts them.
    std::shared_ptr<testsupport::IvuClearsRecorder> clears = std::make_shared<testsupport::IvuClearsRecorder>();
    // The window owns the form through Qt parenting; form is a non-owning pointer that lives as
    // long as window does.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    IvuSettingsForm* form = nullptr;

    // live may be null, in which case the form has no live source; casting and runtime are
    // optional.
    FormWidgetHarness(const std::string& name, ivukit::IvuLiveSettings* live,
                      std::shared_ptr<ivukit::IvuCasting> casting = nullptr,
                      std::shared_ptr<ivukit::IvuVoiceRuntime> runtime = nullptr)
        : folder(testsupport::TestEnv::current().root + "/" + name + "/ivu"),
          shared(std::make_shared<const qevkit::SharedSettings>(testsupport::TestEnv::current().root + "/" + name +
                                                                "/shared-settings.json")) {
        // Palette, the store bundle (settings store, shared settings, live source, clears
        // recorder, app id), casting, an empty option and the runtime.
        IvuSettingsForm::Parts parts{ivukit::IvuFormPalette::standard(),
                                     {ivukit::IvuSettingsStore(folder), shared, live, clears, "vantorel-test"},
                                     std::move(casting),
                                     std::nullopt,
                                     std::move(runtime)};
        form = new IvuSettingsForm(std::move(parts), window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(form);
        // The form is laid out first at a tall size, then resized to the larger of its
        // height-for-width and its size hint, so every row is visible for isVisible checks and
        // renders.
        window->resize(640, 1300);
        window->show();
        settle();
        const int tall = window->heightForWidth(640);
        window->resize(640, std::max(tall, window->sizeHint().height()));
        settle();
    }
    // processEvents alone does not run deleteLater, so the deferred deletes are sent explicitly;
    // three rounds also let events posted by handlers run.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    template <typename T = QWidget>
    T* find(const std::string& name) const {
        return form->findChild<T*>(QString::fromStdString(name));
    }
    // Asserts the button exists and is enabled, so clicking a disabled control fails the test
    // instead of silently doing nothing.
    void click(const std::string& name) {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
        settle();
    }
    // Empty when the note is missing or hidden, so a hidden stale text reads as no note.
    std::string noteText() const {
        auto* note = find<QLabel>("ivu-settings-note");
        return note && note->isVisible() ? note->text().toStdString() : std::string();
    }
};

TEST(IvuSettingsFormWidget, ALiveMicrophoneModeAsksFirstAndOnlyAllowWritesIt) {
    testsupport::IvuFormLiveSource live;
    FormWidgetHarness h("consent", &live);
    // The live-session mode opens a window-modal consent card and writes nothing yet.
    h.click("ivu-mic-mode-2");  // live session
    ASSERT_TRUE(h.form->consentCard());
    EXPECT_EQ(h.form->consentCard()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(live.updates, 0);
    // Escape rejects the card: mode stays off and nothing is written.
    QTest::keyClick(h.form->consentCard(), Qt::Key_Escape);  // Keep it off
    h.settle();
    EXPECT_FALSE(h.form->consentCard());
    EXPECT_EQ(live.updates, 0);
    EXPECT_EQ(live.current.micMode, IvuMicMode::off);

    h.click("ivu-mic-mode-1");  // hold to talk
    ASSERT_TRUE(h.form->consentCard());
    auto* allow = h.form->consentCard()->findChild<QAbstractButton*>("ivu-mic-consent-allow");
    ASSERT_NE(allow, nullptr);
    // Allow closes the card and only then writes push-to-talk.
    allow->click();
    h.settle();
    EXPECT_FALSE(h.form->consentCard());
    EXPECT_EQ(live.current.micMode, IvuMicMode::pushToTalk);
    // Switching off needs no consent and is written at once.
    h.click("ivu-mic-mode-0");  // off: at once
    EXPECT_FALSE(h.form->consentCard());
    EXPECT_EQ(live.current.micMode, IvuMicMode::off);
}

TEST(IvuSettingsFormWidget, WithoutTheAssistantOffIsWrittenAtOnceAndOnlyOffCanBeChosen) {
    FormWidgetHarness h("alone", nullptr);
    // With no live source, only off can be chosen, and a note says the build is needed.
    EXPECT_FALSE(h.find<QAbstractButton>("ivu-mic-mode-1")->isEnabled());
    EXPECT_FALSE(h.find<QAbstractButton>("ivu-mic-mode-2")->isEnabled());
    EXPECT_NE(h.find("ivu-mic-needs-build"), nullptr);
    h.click("ivu-mic-mode-0");
    // Off is written straight to settings.json in the harness folder.
    EXPECT_TRUE(std::filesystem::exists(h.folder + "/settings.json"));
    h.find<QCheckBox>("ivu-call-awareness")->click();
    h.settle();
    // first is the loaded settings from the store's pair.
    EXPECT_EQ(ivukit::IvuSettingsStore(h.folder).load().first.callAwareness, true);
}

TEST(IvuSettingsFormWidget, AFailedSaveShowsItsNoteUntilTheNextWriteAndAnOutsideChangeShows) {
    testsupport::IvuFormLiveSource live;
    FormWidgetHarness h("failed", &live);
    // A set failure makes the next write fail with that message: the note shows it and the
    // checkbox goes back to unchecked.
    live.failure = "No space left on device";
    h.find<QCheckBox>("ivu-keep-history")->click();
    h.settle();
    EXPECT_EQ(h.noteText(), "Not saved: No space left on device");
    EXPECT_FALSE(h.find<QCheckBox>("ivu-keep-history")->isChecked());
    // An outside change is still shown, and the failure note stays.
    live.current.quietHoursEnabled = true;
    live.publish();
    h.settle();
    EXPECT_TRUE(h.find<QCheckBox>("ivu-quiet-hours")->isChecked());
    EXPECT_FALSE(h.noteText().empty());
    // The next successful write clears the note.
    live.failure.reset();
    h.find<QCheckBox>("ivu-keep-history")->click();
    h.settle();
    EXPECT_EQ(h.noteText(), "");
    EXPECT_TRUE(live.current.keepHistory);
}

TEST(IvuSettingsFormWidget, AnUnreadableFileDisablesTheSettingsButNotLengthOrClearing) {
    // The same path the harness builds for the name "unreadable"; the files are written before
    // construction, so the form reads them when it is built.
    const std::string root = testsupport::TestEnv::current().root + "/unreadable/ivu";
    testsupport::writeFile(root + "/settings.json", "[]");
    testsupport::writeFile(root + "/history.json", "{}");
    FormWidgetHarness h("unreadable", nullptr);
    EXPECT_TRUE(h.find("ivu-settings-unreadable")->isVisible());
    EXPECT_FALSE(h.find("ivu-orb-visible")->isEnabled());
    EXPECT_FALSE(h.find("ivu-speak")->isEnabled());
    // Answer length lives in the shared settings rather than the unreadable file, so it stays
    // usable and its choice is written there.
    EXPECT_TRUE(h.find("ivu-answer-length")->isEnabled());
    h.click("ivu-answer-length-2");
    EXPECT_EQ(h.shared->ivuResponseLength(), qevkit::IvuResponseLength::long_);
    auto* preview = h.find<QLabel>("ivu-answer-length-preview");
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->text().contains("Anyone who can read the repo"));
    // Clearing deletes history.json and posts one clear notice, while the unreadable settings.json
    // is left untouched.
    h.click("ivu-settings-clear-history");
    EXPECT_FALSE(std::filesystem::exists(root + "/history.json"));
    EXPECT_EQ(h.clears->posted, 1);
    EXPECT_EQ(testsupport::readFile(root + "/settings.json"), "[]");
}

TEST(IvuSettingsFormWidget, TheCallLineFollowsTheRunningAssistantsCallReadingOnlyWhileCallsAreWatched) {
    // The microphone's owner, at the machine's edge.
    auto input =
        std::make_shared<ivukit::IvuCallDetector::DeviceRead::Kind>(ivukit::IvuCallDetector::DeviceRead::Kind::none);
    ivukit::IvuCallDetector::Probe probe;
    // input is shared so the test can change what the probe reports after the probe has been
    // copied into the detector.
    probe.defaultInput = [input] { return ivukit::IvuCallDetector::DeviceRead{*input, 7}; };
    probe.runningSomewhere = [](std::uint32_t) { return std::optional(true); };
    probe.processes = [] { return std::optional<std::vector<ivukit::IvuCallDetector::AudioProcess>>(); };
    testsupport::IvuOrbRuntimeFixture voice("en", std::make_shared<ivukit::IvuCallDetector>(probe, 1));
    FormWidgetHarness h("call-line", voice.runtime.get());
    // There is no reading line while call awareness is off.
    EXPECT_EQ(h.find("ivu-call-reading"), nullptr);

    h.find<QCheckBox>("ivu-call-awareness")->click();
    FormWidgetHarness::settle();
    ASSERT_NE(h.find("ivu-call-reading"), nullptr);
    EXPECT_EQ(h.find<QLabel>("ivu-call-reading")->text(), "Right now no other app is using the microphone.");
    auto* tick = h.find<QTimer>("ivu-call-reading-tick");
    ASSERT_NE(tick, nullptr);
    // Rereads every 5000 ms while the line is shown.
    EXPECT_EQ(tick->interval(), 5000);
    EXPECT_TRUE(tick->isActive());

    struct Case {
        ivukit::IvuCallDetector::DeviceRead::Kind kind;
        ivukit::IvuCallReading reading;
    };
    // Firing timeout directly rereads at once instead of waiting: device means in a call, failed
    // means unmeasured, none means not in a call, each worded by callLine.
    for (const Case& c : {Case{ivukit::IvuCallDetector::DeviceRead::Kind::device, ivukit::IvuCallReading::inCall},
                          Case{ivukit::IvuCallDetector::DeviceRead::Kind::failed, ivukit::IvuCallReading::unmeasured},
                          Case{ivukit::IvuCallDetector::DeviceRead::Kind::none, ivukit::IvuCallReading::notInCall}}) {
        *input = c.kind;
        QMetaObject::invokeMethod(tick, "timeout");
        EXPECT_EQ(h.find<QLabel>("ivu-call-reading")->text().toStdString(), ivukit::IvuMicWords::callLine(c.reading));
    }

    // Turning awareness off removes the line and its timer.
    h.find<QCheckBox>("ivu-call-awareness")->click();
    FormWidgetHarness::settle();
    EXPECT_EQ(h.find("ivu-call-reading"), nullptr);
}

// With the assistant running here, its voice is the form's live source and
// plays the picker's samples; without it nothing can be heard.
TEST(IvuSettingsFormWidget, TheRunningVoiceIsTheLiveSourceAndThePickersAuditioner) {
    testsupport::IvuOrbRuntimeFixture voice;
    // A no-op deleter leaves ownership with the fixture; casting uses the aliasing constructor,
    // sharing runtime's ownership while pointing at its casting object.
    const std::shared_ptr<ivukit::IvuVoiceRuntime> runtime(voice.runtime.get(), [](ivukit::IvuVoiceRuntime*) {});
    const std::shared_ptr<ivukit::IvuCasting> casting(runtime, &runtime->casting());
    {
        // With no separate live source, the runtime alone makes hasLive true, and the picker has
        // no reason to be silent.
        FormWidgetHarness h("running-voice", nullptr, casting, runtime);
        EXPECT_TRUE(h.form->model().hasLive());
        auto* picker = h.form->findChild<ivukitui::IvuCastPicker*>("ivu-cast-picker");
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->model().hearOff(), std::nullopt);
        // A write goes through the running voice.
        h.find<QCheckBox>("ivu-call-awareness")->click();
        FormWidgetHarness::settle();
        // The click reached the runtime's own settings.
        EXPECT_TRUE(voice.runtime->settings().callAwareness);
    }
    // The first form is already gone here; with casting but no runtime, there is no live source
    // and the picker reports why it cannot play.
    FormWidgetHarness without("no-running-voice", nullptr, casting);
    EXPECT_FALSE(without.form->model().hasLive());
    auto* picker = without.form->findChild<ivukitui::IvuCastPicker*>("ivu-cast-picker");
    ASSERT_NE(picker, nullptr);
    EXPECT_NE(picker->model().hearOff(), std::nullopt);
}

TEST(IvuSettingsFormWidget, NoCallLineWithoutTheRunningAssistant) {
    testsupport::IvuFormLiveSource live;
    // Awareness is on, but this live source is not the running assistant, so no reading line
    // appears.
    live.current.callAwareness = true;
    FormWidgetHarness h("call-line-other", &live);
    EXPECT_TRUE(h.find<QCheckBox>("ivu-call-awareness")->isChecked());
    EXPECT_EQ(h.find("ivu-call-reading"), nullptr);
}

class IvuSettingsFormRenderTest : public ::testing::TestWithParam<qevkit::Appearance> {
protected:
    // Clears the forced appearance so it does not carry over into later tests.
    void TearDown() override { qevkitui::ActiveAppearance::shared().setForced(std::nullopt); }
};

TEST_P(IvuSettingsFormRenderTest, TheFormAndTheConsentCardRender) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    testsupport::IvuFormLiveSource live;
    live.taken = true;
    live.current.micMode = IvuMicMode::pushToTalk;
    live.current.outboundConsent = {"oxtrel"};
    FormWidgetHarness h("render-" + look, &live,
                        ivukit::IvuCasting::live(testsupport::TestEnv::current().paths.supportFolder));
    // Renders the whole window at its own size under a name that carries the look.
    testsupport::renderAtOwnSize(*h.window, "ivu_settings_form_" + look);
    h.click("ivu-mic-mode-2");
    ASSERT_TRUE(h.form->consentCard());
    testsupport::renderToPng(*h.form->consentCard(), "ivu_mic_consent_card_" + look);
    // Rejects the card so the test ends with no dialog open.
    h.form->consentCard()->reject();
}

// The name generator gives each instance a readable "light" or "dark" suffix.
INSTANTIATE_TEST_SUITE_P(Appearances, IvuSettingsFormRenderTest,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark),
                         [](const auto& info) { return info.param == qevkit::Appearance::dark ? "dark" : "light"; });

}  // namespace
