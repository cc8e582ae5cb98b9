/*
 * Exercises how the voice runtime keeps its settings. Each test builds a RuntimeRig over its own
 * settings folder and calls make(), then drives changes through update and the setters. It reads
 * results back three ways: settingsOutcome, settingsSaveFailure, and the file itself through a
 * separate IvuSettingsStore. Published changes are counted through a settingsChanges subscription
 * or the rig's recorded Change list. Outside edits rename a sibling file over settings.json, and
 * the watcher runs either through reloadSettingsFromDisk or by advancing the rig's manual
 * scheduler.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "runtime_rig.h"

namespace {

using ivukit::IvuSettings;
using ivukit::IvuSettingsStore;
using Change = ivukit::IvuVoiceRuntime::Change;

// Gives the settings as two-space indented JSON with a trailing newline. The tests write this text
// to seed or replace settings.json.
std::string settingsText(const IvuSettings& settings) { return settings.encode().dump(2) + "\n"; }

// Replaces the file as another program would: a new file moved over it.
void writeFromOutside(const std::string& file, const std::string& bytes) {
    testsupport::writeFile(file + ".other", bytes);
    // The rename replaces settings.json in a single step rather than rewriting its bytes in place.
    std::filesystem::rename(file + ".other", file);
}

TEST(IvuVoiceRuntimeSettings, AChangeIsSavedAndItsOwnEchoAdoptsNothing) {
    voicetest::RuntimeRig rig("ownEcho");
    rig.make();
    // The rig's new folder has no settings file yet, so the outcome is fresh.
    EXPECT_EQ(rig.runtime->settingsOutcome(), IvuSettingsStore::Outcome::fresh);
    int heard = 0;
    const auto subscription = rig.runtime->settingsChanges([&](const IvuSettings&) { ++heard; });
    EXPECT_EQ(heard, 1);  // the current value on subscription

    rig.runtime->update([](IvuSettings& s) { s.quietHoursEnabled = true; });
    // Each update reaches the subscriber once, taking heard from 1 to 2.
    EXPECT_EQ(heard, 2);
    // Once the runtime has written the file, the outcome reads loaded instead of fresh.
    EXPECT_EQ(rig.runtime->settingsOutcome(), IvuSettingsStore::Outcome::loaded);
    EXPECT_FALSE(rig.runtime->settingsSaveFailure());
    // A second store on the same folder reads the file independently of the runtime's memory,
    // proving the change reached disk.
    const auto [onDisk, outcome] = IvuSettingsStore(rig.settingsDirectory).load();
    EXPECT_EQ(outcome, IvuSettingsStore::Outcome::loaded);
    EXPECT_TRUE(onDisk.quietHoursEnabled);
    EXPECT_EQ(rig.runtime->settingsNow(), onDisk);

    // The watcher sees the runtime's own write; the signature matches.
    rig.runtime->reloadSettingsFromDisk();
    // heard stays at 2: reloading settings equal to those in memory publishes nothing.
    EXPECT_EQ(heard, 2);

    // A change that changes nothing is still published and written.
    std::filesystem::remove(rig.settingsFile());
    // The file was removed just before, so this empty update is what brings it back.
    rig.runtime->update([](IvuSettings&) {});
    EXPECT_EQ(heard, 3);
    EXPECT_TRUE(std::filesystem::exists(rig.settingsFile()));
    // After unsubscribing, the setPersona change below no longer reaches the callback, so heard
    // stays at 3.
    rig.runtime->stopSettingsChanges(subscription);
    rig.runtime->setPersona("noir");
    EXPECT_EQ(heard, 3);
}

TEST(IvuVoiceRuntimeSettings, OutsideEditsAreFollowedOnDisk) {
    voicetest::RuntimeRig rig("outside");
    IvuSettings speaking;
    speaking.speak = IvuSettings::Speak::fullFinding;
    testsupport::writeFile(rig.settingsFile(), settingsText(speaking));
    rig.make();
    // The file was written before make(), so construction reads it and reports loaded.
    EXPECT_EQ(rig.runtime->settingsOutcome(), IvuSettingsStore::Outcome::loaded);
    EXPECT_EQ(rig.runtime->settings().speak, IvuSettings::Speak::fullFinding);
    rig.runtime->startWatchingSettings();
    rig.runtime->startWatchingSettings();  // one watcher only

    // A drop held for the summary, then the user turns speaking off in the file.
    rig.runtime->notify({.key = "k1", .project = "Atlas", .severity = "LOW", .reviewed = true});
    IvuSettings silent = speaking;
    silent.speak = IvuSettings::Speak::silent;
    // The turn to silent is expected to bump auditionGeneration by exactly one, which is how
    // stopped speech shows here.
    const std::int64_t before = rig.runtime->auditionGeneration();
    writeFromOutside(rig.settingsFile(), settingsText(silent));
    // The watcher folds on the runtime's scheduler: its clock moves on while the event is read.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (rig.runtime->settings().speak != IvuSettings::Speak::silent && std::chrono::steady_clock::now() < giveUp) {
        if (rig.scheduler->advance(std::chrono::milliseconds(20)) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // ASSERT rather than EXPECT, so the checks below never run against a watcher that timed out.
    ASSERT_EQ(rig.runtime->settings().speak, IvuSettings::Speak::silent);
    EXPECT_EQ(rig.runtime->auditionGeneration(), before + 1);
    // The held drop went with the silence: nothing is said.
    rig.runtime->update([](IvuSettings& s) { s.speak = IvuSettings::Speak::fullFinding; });
    rig.runtime->flushHeld();
    EXPECT_FALSE(rig.runtime->caption());

    // An edit that leaves the settings equal publishes nothing.
    const int settingsTold = rig.told(Change::settings);
    IvuSettings same = rig.runtime->settings();
    writeFromOutside(rig.settingsFile(), settingsText(same) + "\n");
    rig.runtime->reloadSettingsFromDisk();
    // The settings count is unchanged after the reload.
    EXPECT_EQ(rig.told(Change::settings), settingsTold);
}

// An unreadable file loads as defaults. Later changes are kept in memory while the broken file
// stays untouched. Once the file is deleted, the next change is written and the outcome turns
// loaded.
TEST(IvuVoiceRuntimeSettings, AnUnreadableFileIsNeverWrittenOverUntilItIsGone) {
    voicetest::RuntimeRig rig("unreadable");
    testsupport::writeFile(rig.settingsFile(), "{ not json");
    rig.make();
    EXPECT_EQ(rig.runtime->settingsOutcome(), IvuSettingsStore::Outcome::unreadable);
    // Unreadable input falls back to a default-constructed IvuSettings.
    EXPECT_EQ(rig.runtime->settings(), IvuSettings{});

    rig.runtime->setPersona("sentinel");
    EXPECT_EQ(rig.runtime->settings().personaId, "sentinel");  // adopted in memory
    // The save failure carries the localised unreadable message rather than a write error.
    EXPECT_EQ(rig.runtime->settingsSaveFailure(), qevkit::L10n::shared().t("qev.settings.ivu.unreadable"));
    // The bytes on disk are still the broken text, so the change was not written over them.
    EXPECT_EQ(testsupport::readFile(rig.settingsFile()), "{ not json");

    // Folder events that leave the file as it was read nothing more.
    rig.runtime->reloadSettingsFromDisk();
    // The persona survives the reload: the still-broken file is not adopted again as defaults.
    EXPECT_EQ(rig.runtime->settings().personaId, "sentinel");

    std::filesystem::remove(rig.settingsFile());
    // With the file gone this change is saved, and it carries the earlier in-memory persona along
    // with it.
    rig.runtime->setOrbVisible(false);
    EXPECT_FALSE(rig.runtime->settingsSaveFailure());
    EXPECT_EQ(rig.runtime->settingsOutcome(), IvuSettingsStore::Outcome::loaded);
    const auto [onDisk, outcome] = IvuSettingsStore(rig.settingsDirectory).load();
    EXPECT_EQ(onDisk.personaId, "sentinel");
    EXPECT_FALSE(onDisk.orbVisible());
    EXPECT_EQ(onDisk.orbChoice.chosen, false);
}

// The cap is 262144 bytes (256 × 1024). A file of exactly that size is read; one byte more is
// treated as unreadable.
TEST(IvuVoiceRuntimeSettings, TheSizeCapDecidesWhatIsRead) {
    struct SizeCase {
        std::size_t size;
        IvuSettingsStore::Outcome outcome;
    };
    for (const SizeCase c : {SizeCase{262144, IvuSettingsStore::Outcome::loaded},
                             SizeCase{262145, IvuSettingsStore::Outcome::unreadable}}) {
        SCOPED_TRACE(c.size);
        voicetest::RuntimeRig rig("size" + std::to_string(c.size));
        IvuSettings settings;
        // keepHistory acts as a marker. It is true in memory only when the file was actually read.
        settings.keepHistory = true;
        std::string text = settingsText(settings);
        // Pads with trailing spaces so the file is exactly c.size bytes. For example, a 500-byte
        // JSON text gets 261644 spaces for the first case.
        text.append(c.size - text.size(), ' ');
        testsupport::writeFile(rig.settingsFile(), text);
        rig.make();
        EXPECT_EQ(rig.runtime->settingsOutcome(), c.outcome);
        EXPECT_EQ(rig.runtime->settings().keepHistory, c.outcome == IvuSettingsStore::Outcome::loaded);
    }
}

TEST(IvuVoiceRuntimeSettings, AFailedSaveKeepsTheChangeAndSaysWhy) {
    voicetest::RuntimeRig rig("saveFails");
    rig.make();
    // The file's place is taken by a folder: the private write cannot land.
    std::filesystem::create_directories(rig.settingsFile() + "/inside");
    // update still adopts the change in memory even though the write cannot happen.
    rig.runtime->update([](IvuSettings& s) { s.callAwareness = true; });
    EXPECT_TRUE(rig.runtime->settings().callAwareness);
    ASSERT_TRUE(rig.runtime->settingsSaveFailure());
    EXPECT_FALSE(rig.runtime->settingsSaveFailure()->empty());
    // Removing the folder frees the path, so the next update writes and clears the failure.
    std::filesystem::remove_all(rig.settingsFile());
    rig.runtime->update([](IvuSettings& s) { s.callAwareness = false; });
    EXPECT_FALSE(rig.runtime->settingsSaveFailure());
}

// Only a true-to-false turn of keepHistory is told as historyTurnedOff. The other three
// combinations tell nothing.
TEST(IvuVoiceRuntimeSettings, HistoryTurnedOffIsToldOnce) {
    struct HistoryCase {
        bool before;
        bool after;
        int told;
    };
    for (const HistoryCase c : {HistoryCase{true, false, 1}, HistoryCase{false, true, 0}, HistoryCase{false, false, 0},
                                HistoryCase{true, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.before) + "->" + std::to_string(c.after));
        voicetest::RuntimeRig rig(std::string("history") + (c.before ? "On" : "Off") + (c.after ? "On" : "Off"));
        rig.make();
        // The first update only sets the starting value. Its recorded changes are cleared so that
        // only the second update is counted.
        rig.runtime->update([&](IvuSettings& s) { s.keepHistory = c.before; });
        rig.changes.clear();
        rig.runtime->update([&](IvuSettings& s) { s.keepHistory = c.after; });
        EXPECT_EQ(rig.told(Change::historyTurnedOff), c.told);
    }
}

// Orb and persona changes leave auditionGeneration alone, while turning read-aloud off bumps it
// once.
TEST(IvuVoiceRuntimeSettings, WhichChangesStopSpeech) {
    voicetest::RuntimeRig rig("stops");
    rig.make();
    rig.runtime->setReadNewReviewsAloud(true);
    EXPECT_TRUE(rig.runtime->readNewReviewsAloud());
    std::int64_t generation = rig.runtime->auditionGeneration();
    rig.runtime->setOrbVisible(false);
    rig.runtime->setPersona("noir");
    EXPECT_EQ(rig.runtime->auditionGeneration(), generation);
    rig.runtime->setReadNewReviewsAloud(false);
    EXPECT_EQ(rig.runtime->auditionGeneration(), ++generation);
    // While silent, every change stops speech, whatever it changes.
    rig.runtime->update([](IvuSettings& s) { s.silentSessionMinutes = 10; });
    // A change to silentSessionMinutes also bumps the generation.
    EXPECT_EQ(rig.runtime->auditionGeneration(), ++generation);
}

// persona(settings, defaultId) takes the wanted id if it is known, else the default id if that is
// known, else ivu. A nullopt wanted id goes straight to the default.
TEST(IvuVoiceRuntimeSettings, ThePersonaFallsBackToTheDefaultThenIvu) {
    struct PersonaCase {
        std::optional<std::string> wanted;
        std::string defaultId;
        std::string resolved;
    };
    for (const PersonaCase& c :
         {PersonaCase{"noir", "ivu", "noir"}, PersonaCase{"unknown", "sentinel", "sentinel"},
          PersonaCase{std::nullopt, "counsel", "counsel"}, PersonaCase{"unknown", "alsoUnknown", "ivu"}}) {
        IvuSettings settings;
        settings.personaId = c.wanted;
        EXPECT_EQ(ivukit::IvuVoiceRuntime::persona(settings, c.defaultId).id, c.resolved);
    }
    voicetest::RuntimeRig rig("persona");
    rig.make();
    rig.runtime->setPersona("nobody-knows");
    // An unknown id set on the runtime resolves to ivu.
    EXPECT_EQ(rig.runtime->persona().id, "ivu");
    rig.runtime->setPersona("verse");
    EXPECT_EQ(rig.runtime->persona().id, "verse");
}

}  // namespace

namespace {

// setChordUnavailable tells chordTaken only when the flag actually flips, and it keeps
// chordUnavailable apart from chordTaken.
TEST(IvuVoiceRuntimeSettings, AChordThisDesktopCannotGrabIsToldApartFromATakenOne) {
    voicetest::RuntimeRig rig("noChords");
    rig.make();
    // Reads through the IvuLiveSettings interface that IvuVoiceRuntime is bound to here as a
    // reference.
    ivukit::IvuLiveSettings& live = *rig.runtime;
    EXPECT_FALSE(live.chordUnavailable());
    const int before = rig.told(ivukit::IvuVoiceRuntime::Change::chordTaken);
    rig.runtime->setChordUnavailable(true);
    rig.runtime->setChordUnavailable(true);  // no change, nothing told
    EXPECT_TRUE(live.chordUnavailable());
    EXPECT_FALSE(live.chordTaken());
    EXPECT_EQ(rig.told(ivukit::IvuVoiceRuntime::Change::chordTaken), before + 1);
    rig.runtime->setChordUnavailable(false);
    EXPECT_FALSE(live.chordUnavailable());
    // Clearing the flag is a second flip, so a second chordTaken is told.
    EXPECT_EQ(rig.told(ivukit::IvuVoiceRuntime::Change::chordTaken), before + 2);
}

}  // namespace
