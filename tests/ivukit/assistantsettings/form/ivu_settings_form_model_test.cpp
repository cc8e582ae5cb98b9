/*
 * Tests for the settings form model: the static write that decides whether and where a change is
 * saved, microphone consent, the failure note, the answer length kept in a shared model, history
 * clearing, the microphone note, and the copy helpers for cloud and quiet-hours wording.
 * FormFixture gives each test its own folder under the test environment root, so no case sees
 * another's files. FormLiveSource supplies the running assistant's side. Tests set its readiness,
 * failure and current values, call publish to push them into a form, and read its update count to
 * see whether a write reached it.
 */
#include "ivukit/assistantsettings/form/ivu_settings_form_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ivukit/assistantsettings/form/ivu_form_copy.h"
#include "support/ivu_form_live_source.h"
#include "support/test_env.h"

namespace {

using ivukit::IvuMicMode;
using ivukit::IvuMicReadiness;
using ivukit::IvuSettings;
using ivukit::IvuSettingsFormModel;
using ivukit::IvuSettingsStore;
using Outcome = IvuSettingsStore::Outcome;

using FormLiveSource = testsupport::IvuFormLiveSource;
using FormClearsRecorder = testsupport::IvuClearsRecorder;

// Per-test paths: the settings folder is "<root>/<name>/ivu" and the shared settings file sits
// beside it, so the answer length and the form's own settings live in different files.
struct FormFixture {
    std::string folder;
    std::shared_ptr<const qevkit::SharedSettings> shared;
    std::shared_ptr<FormClearsRecorder> clears = std::make_shared<FormClearsRecorder>();

    explicit FormFixture(const std::string& name)
        : folder(testsupport::TestEnv::current().root + "/" + name + "/ivu"),
          shared(std::make_shared<const qevkit::SharedSettings>(testsupport::TestEnv::current().root + "/" + name +
                                                                "/shared-settings.json")) {}
    // Each call builds a new IvuSettingsStore over the same folder. A null live pointer gives a
    // form without the running assistant, as the `alone` form below uses.
    IvuSettingsFormModel::Inputs inputs(ivukit::IvuLiveSettings* live = nullptr) const {
        return {IvuSettingsStore(folder), shared, live, clears, "vantorel-test"};
    }
    // The files the store is expected to read and write, used to plant bad content and to check
    // what a write left behind.
    std::string file() const { return folder + "/settings.json"; }
    std::string history() const { return folder + "/history.json"; }
};

// The change every write case applies: `current` starts with keepHistory true, so a save through
// the store is expected to delete history.json.
const IvuSettingsFormModel::Change kHistoryOff = [](IvuSettings& s) { s.keepHistory = false; };

TEST(IvuSettingsForm, TheOneWriteRefusesAnUnreadableFileAndOtherwiseSavesThroughTheRightPath) {
    struct WriteCase {
        const char* name;
        Outcome outcome;
        bool live;
        bool liveFails;
        bool folderIsAFile;
        IvuSettingsFormModel::WriteResult::Kind expected;
    };
    // The outcome field is what a load reported. Unreadable gives unchanged whether or not a live
    // source is present. storeFails pairs a fresh outcome with a file sitting where the folder
    // should be, so the store cannot write. liveFails sets a failure on the live source.
    const std::vector<WriteCase> cases = {
        {"unreadable", Outcome::unreadable, false, false, false, IvuSettingsFormModel::WriteResult::Kind::unchanged},
        {"unreadableLive", Outcome::unreadable, true, false, false, IvuSettingsFormModel::WriteResult::Kind::unchanged},
        {"store", Outcome::loaded, false, false, false, IvuSettingsFormModel::WriteResult::Kind::saved},
        {"storeFails", Outcome::fresh, false, false, true, IvuSettingsFormModel::WriteResult::Kind::failed},
        {"live", Outcome::loaded, true, false, false, IvuSettingsFormModel::WriteResult::Kind::saved},
        {"liveFails", Outcome::loaded, true, true, false, IvuSettingsFormModel::WriteResult::Kind::failed},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FormFixture fixture(c.name);
        // A plain file at the folder path blocks creating the folder. Otherwise a corrupt settings
        // file and an empty history are planted so the test can see whether each is touched or
        // removed.
        if (c.folderIsAFile) {
            testsupport::writeFile(fixture.folder, "in the way");
        } else {
            testsupport::writeFile(fixture.file(), "not json at all");
            testsupport::writeFile(fixture.history(), "[]");
        }
        // Nanosecond mtime and inode are compared after the write: a rewrite changes the time and
        // a replace-by-rename changes the inode. When the folder is a file, stat fails and
        // `before` stays zeroed, but that case is never checked here.
        struct stat before {};
        ::stat(fixture.file().c_str(), &before);
        FormLiveSource live;
        if (c.liveFails) live.failure = "disk full";
        IvuSettings current;
        current.keepHistory = true;
        // write is static, so the outcome passed in alone decides the refusal; nothing is reloaded
        // from disk first.
        const auto result = IvuSettingsFormModel::write(kHistoryOff, current, c.outcome, c.live ? &live : nullptr,
                                                        IvuSettingsStore(fixture.folder));
        EXPECT_EQ(result.kind, c.expected);
        // For an unreadable load, nothing may reach the live source either, and the file's bytes,
        // time and inode must all match what was there before.
        if (c.outcome == Outcome::unreadable) {
            EXPECT_EQ(live.updates, 0);
            EXPECT_EQ(testsupport::readFile(fixture.file()), "not json at all");
            struct stat after {};
            ::stat(fixture.file().c_str(), &after);
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        if (c.liveFails) {
            // A live failure comes back verbatim as the result text.
            EXPECT_EQ(result.text, "disk full");
        }
        // Only the form's own save forgets the history when keeping is turned off.
        const bool forgets = std::string(c.name) == "store";
        // Skipped when the folder is a file, since the history path would then lie under a plain
        // file.
        if (!c.folderIsAFile) {
            EXPECT_EQ(std::filesystem::exists(fixture.history()), !forgets);
        }
        // Saved results carry the settings after the change, so the caller can show them without
        // reloading.
        if (c.expected == IvuSettingsFormModel::WriteResult::Kind::saved) {
            EXPECT_FALSE(result.settings.keepHistory);
        }
    }
}

// Consent flow against a ready live source: asking for a live microphone mode only holds it as
// pending, and nothing is written until allowMic.
TEST(IvuSettingsForm, OnlyAllowWritesALiveMicrophoneModeAndOffIsWrittenAtOnce) {
    const FormFixture fixture("consent");
    FormLiveSource live;
    IvuSettingsFormModel form(fixture.inputs(&live));
    form.load();
    form.askMic(IvuMicMode::liveSession);
    EXPECT_EQ(form.pendingMic(), IvuMicMode::liveSession);
    EXPECT_EQ(live.updates, 0);
    // Declining drops the pending mode, and the live source still has no updates.
    form.keepMicOff();
    EXPECT_EQ(form.pendingMic(), std::nullopt);
    EXPECT_EQ(live.updates, 0);
    form.askMic(IvuMicMode::pushToTalk);
    // Allowing writes the pending mode and clears it.
    form.allowMic();
    EXPECT_EQ(form.pendingMic(), std::nullopt);
    EXPECT_EQ(form.settings().micMode, IvuMicMode::pushToTalk);
    // Turning the microphone off needs no consent: it is applied straight away with nothing
    // pending.
    form.askMic(IvuMicMode::off);
    EXPECT_EQ(form.pendingMic(), std::nullopt);
    EXPECT_EQ(form.settings().micMode, IvuMicMode::off);

    // A microphone that is not ready never asks, and neither does a form
    // without the running assistant.
    live.readiness = IvuMicReadiness::unsupportedLanguage;
    // publish carries the new readiness into the form, after which asking for a live mode leaves
    // nothing pending.
    live.publish();
    form.askMic(IvuMicMode::liveSession);
    EXPECT_EQ(form.pendingMic(), std::nullopt);
    // A form with no live source never offers a live mode, but off is always offered.
    IvuSettingsFormModel alone(fixture.inputs());
    alone.load();
    alone.askMic(IvuMicMode::pushToTalk);
    EXPECT_EQ(alone.pendingMic(), std::nullopt);
    EXPECT_FALSE(IvuSettingsFormModel::micModeOffered(IvuMicMode::pushToTalk, alone.micReadiness()));
    EXPECT_TRUE(IvuSettingsFormModel::micModeOffered(IvuMicMode::off, alone.micReadiness()));
}

TEST(IvuSettingsForm, AFailedSaveShowsTheNoteUntilTheNextWriteAndTheLengthIsWrittenWhileUnreadable) {
    const FormFixture fixture("note");
    // Valid JSON that is not an object still loads as unreadable.
    testsupport::writeFile(fixture.file(), "[1, 2]");
    IvuSettingsFormModel form(fixture.inputs());
    form.load();
    EXPECT_EQ(form.outcome(), Outcome::unreadable);
    // An update on an unreadable form leaves the file byte for byte as it was and shows no note.
    form.update([](IvuSettings& s) { s.speak = IvuSettings::Speak::fullFinding; });
    EXPECT_EQ(form.note(), std::nullopt);
    EXPECT_EQ(testsupport::readFile(fixture.file()), "[1, 2]");
    // The length goes to the shared settings file, not the unreadable settings.json, so it is
    // still saved.
    form.setLength(qevkit::IvuResponseLength::long_);
    EXPECT_EQ(form.length(), qevkit::IvuResponseLength::long_);
    EXPECT_EQ(fixture.shared->ivuResponseLength(), qevkit::IvuResponseLength::long_);

    FormLiveSource live;
    IvuSettingsFormModel withLive(fixture.inputs(&live));
    withLive.load();
    // With the live source failing, the update is refused: the note is "Not saved: " followed by
    // the failure text, and the setting keeps its old value.
    live.failure = "No space left on device";
    withLive.update([](IvuSettings& s) { s.callAwareness = true; });
    EXPECT_EQ(withLive.note(), "Not saved: No space left on device");
    EXPECT_FALSE(withLive.settings().callAwareness);
    // An outside change shows, and leaves the note.
    live.current.orbSize = ivukit::IvuOrbSize::large;
    live.publish();
    EXPECT_EQ(withLive.settings().orbSize, ivukit::IvuOrbSize::large);
    EXPECT_TRUE(withLive.note());
    // Once the failure is cleared, the next successful update removes the note.
    live.failure.reset();
    withLive.update([](IvuSettings& s) { s.callAwareness = true; });
    EXPECT_EQ(withLive.note(), std::nullopt);
    EXPECT_TRUE(withLive.settings().callAwareness);
}

// The form and the assistant's sheet share the process's one answer-length
// model: a length chosen in either shows in the other.
TEST(IvuSettingsForm, TheLengthGoesThroughTheSharedModel) {
    // One length model is passed in through inputs.length so the test can act as the other view
    // sharing it.
    const FormFixture fixture("sharedlength");
    auto length = std::make_shared<ivukit::IvuLengthModel>(fixture.shared, "vantorel-test");
    IvuSettingsFormModel::Inputs inputs = fixture.inputs();
    inputs.length = length;
    int told = 0;
    {
        IvuSettingsFormModel form(std::move(inputs));
        // The listener counts every time the form reports a change.
        form.setListener([&told] { ++told; });
        form.load();
        // No length in the shared file reads as medium.
        EXPECT_EQ(form.length(), qevkit::IvuResponseLength::medium);
        form.setLength(qevkit::IvuResponseLength::short_);
        EXPECT_EQ(length->current(), qevkit::IvuResponseLength::short_);
        EXPECT_EQ(fixture.shared->ivuResponseLength(), qevkit::IvuResponseLength::short_);
        // Reset so that only the outside set is counted.
        told = 0;
        length->set(qevkit::IvuResponseLength::long_);  // as the sheet would
        EXPECT_EQ(form.length(), qevkit::IvuResponseLength::long_);
        EXPECT_GE(told, 1);
        // A sibling tool's write shows at the next load.
        qevkit::SharedSettings::Values values;
        values.ivuResponseLength = qevkit::IvuResponseLength::medium;
        ASSERT_TRUE(fixture.shared->merge(values, "sibling", std::chrono::system_clock::now()));
        form.load();
        EXPECT_EQ(form.length(), qevkit::IvuResponseLength::medium);
    }
    // A form gone listens no more.
    told = 0;
    // The form was destroyed at the end of the block above, so a later set must not call its
    // listener.
    length->set(qevkit::IvuResponseLength::long_);
    EXPECT_EQ(told, 0);
}

TEST(IvuSettingsForm, ClearingTheHistoryTellsTheOthersOnlyAfterTheFileIsGone) {
    const FormFixture fixture("clear");
    testsupport::writeFile(fixture.file(), "[]");  // unreadable settings do not stop a clear
    testsupport::writeFile(fixture.history(), "{}");
    IvuSettingsFormModel form(fixture.inputs());
    form.load();
    // A clear removes the history file and posts exactly one clear to the recorder.
    form.clearHistory();
    EXPECT_FALSE(std::filesystem::exists(fixture.history()));
    EXPECT_EQ(fixture.clears->posted, 1);
    form.clearHistory();  // already gone: still a clear
    EXPECT_EQ(fixture.clears->posted, 2);
    // A non-empty directory at the history path makes removal fail: no clear is posted and the
    // note reports the failure.
    std::filesystem::create_directories(fixture.history() + "/inside");
    form.clearHistory();
    EXPECT_EQ(fixture.clears->posted, 2);
    ASSERT_TRUE(form.note());
    EXPECT_TRUE(form.note()->starts_with("Not saved: ")) << *form.note();
}

TEST(IvuSettingsForm, TheMicrophoneNoteFollowsReadinessThenTheTakenChord) {
    // One row per note: readiness, whether the chord is taken, the saved mode, the expected note
    // id or none, and whether system-wide chords are unavailable.
    struct NoteCase {
        IvuMicReadiness readiness;
        bool taken;
        IvuMicMode mode;
        std::optional<std::string> id;
        bool unavailable = false;
    };
    // A readiness note wins over any chord note, as the last row shows even with chords
    // unavailable. Chord notes only appear for push-to-talk; a live session gets none.
    const std::vector<NoteCase> cases = {
        {IvuMicReadiness::needsSignedBuild, true, IvuMicMode::pushToTalk, "ivu-mic-needs-build"},
        {IvuMicReadiness::unsupportedLanguage, true, IvuMicMode::pushToTalk, "ivu-mic-unsupported-language"},
        {IvuMicReadiness::ready, true, IvuMicMode::pushToTalk, "ivu-mic-chord-taken"},
        {IvuMicReadiness::ready, true, IvuMicMode::liveSession, std::nullopt},
        {IvuMicReadiness::ready, false, IvuMicMode::pushToTalk, std::nullopt},
        // No system-wide chords on this desktop: worded apart from a taken one.
        {IvuMicReadiness::ready, false, IvuMicMode::pushToTalk, "ivu-mic-chord-unavailable", true},
        {IvuMicReadiness::ready, false, IvuMicMode::liveSession, std::nullopt, true},
        {IvuMicReadiness::needsSignedBuild, false, IvuMicMode::pushToTalk, "ivu-mic-needs-build", true},
    };
    const FormFixture fixture("micnote");
    for (const NoteCase& c : cases) {
        FormLiveSource live;
        live.readiness = c.readiness;
        live.taken = c.taken;
        live.unavailable = c.unavailable;
        live.current.micMode = c.mode;
        IvuSettingsFormModel form(fixture.inputs(&live));
        form.load();
        const auto note = form.micNote();
        // Only ids are compared across all rows, because the wording varies.
        EXPECT_EQ(note ? std::optional(note->id) : std::nullopt, c.id);
        // The exact wording and warning flag are pinned only for the unavailable chord on a ready
        // microphone.
        if (note && c.unavailable && c.readiness == IvuMicReadiness::ready) {
            EXPECT_EQ(note->text,
                      "Alt+Space is not available on this desktop, so holding it does nothing here. "
                      "Choose another mode.");
            EXPECT_TRUE(note->warning);
        }
    }
}

// cloudLine has a separate sentence for zero and switches between singular and plural from one
// upward.
TEST(IvuFormCopy, CountsCloudProjectsAndWordsQuietHours) {
    EXPECT_EQ(ivukit::IvuFormCopy::cloudLine(0), "Cloud answers are off for every project.");
    EXPECT_EQ(ivukit::IvuFormCopy::cloudLine(1), "Cloud answers are allowed for 1 project.");
    EXPECT_EQ(ivukit::IvuFormCopy::cloudLine(3), "Cloud answers are allowed for 3 projects.");
    EXPECT_NE(ivukit::IvuFormCopy::historyHelp(200).find("the newest 200 turns"), std::string::npos);
    IvuSettings s;
    EXPECT_FALSE(ivukit::IvuQuietHoursWords::active(s));
    EXPECT_TRUE(ivukit::IvuQuietHoursWords::settingsHelp(s).starts_with("Off: "));
    // Enabling with the default start and end minutes makes quiet hours active, and the help text
    // embeds the window text.
    s.quietHoursEnabled = true;
    EXPECT_TRUE(ivukit::IvuQuietHoursWords::active(s));
    const std::string window = ivukit::IvuQuietHoursWords::window(s).value_or("");
    EXPECT_NE(ivukit::IvuQuietHoursWords::settingsHelp(s).find(window), std::string::npos);
    EXPECT_TRUE(ivukit::IvuQuietHoursWords::settingsHelp(s).starts_with("On: "));
    // Equal start and end minutes make quiet hours inactive even while enabled, and both texts
    // then speak of them as off.
    s.quietHoursStartMinute = s.quietHoursEndMinute = 0;
    EXPECT_FALSE(ivukit::IvuQuietHoursWords::active(s));
    EXPECT_TRUE(ivukit::IvuQuietHoursWords::readAloudOn(s).ends_with("because quiet hours are off."));
    EXPECT_TRUE(ivukit::IvuQuietHoursWords::settingsHelp(s).starts_with("Off: "));
    // 1439 is the last minute of the day, so the formatted time contains its minutes, 59.
    EXPECT_NE(ivukit::IvuQuietHoursWords::time(1439).find("59"), std::string::npos);
}

}  // namespace
