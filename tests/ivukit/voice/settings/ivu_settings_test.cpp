/*
 * Tests how stored settings are read, written and watched. JSON text is parsed and handed to
 * `IvuSettings::decode`, which returns an optional; `encode` turns the settings back into JSON.
 * `IvuSettingsStore` reads and writes `settings.json` inside one folder and reports how each load
 * went. `IvuDirectoryWatcher` runs the callback it was given when that file changes. The watcher
 * tests use real threads and real time, so they poll for results with a ten-second limit rather
 * than stepping a clock.
 */
#include "ivukit/voice/settings/ivu_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "ivukit/voice/settings/ivu_directory_watcher.h"
#include "ivukit/voice/settings/ivu_settings_store.h"
#include "support/test_env.h"

namespace {

using ivukit::IvuSettings;
using ivukit::IvuSettingsStore;

// Parses the literal and decodes it. When decoding fails, the failure is recorded with the JSON
// that caused it, and the defaults are returned so the caller's comparison still runs.
IvuSettings settingsFrom(const char* json) {
    const std::optional<IvuSettings> s = IvuSettings::decode(nlohmann::json::parse(json));
    EXPECT_TRUE(s) << json;
    return s.value_or(IvuSettings{});
}

// Each key is decoded independently: a wrong type or out-of-range value resets only that key,
// never the whole object. An unversioned `quietHoursEnabled` is kept only when the file also sets
// its own window. A hidden orb is kept only at version 3 with `orbVisibleChosen`, while a shown
// orb is accepted at any version.
TEST(IvuSettings, EachKeyIsReadOnItsOwnWithTheOlderFilesCarriedForward) {
    struct ReadCase {
        const char* name;
        const char* json;
        // Mutates a default-constructed `IvuSettings` into the expected result, so an empty lambda
        // means the decode must equal the defaults.
        std::function<void(IvuSettings&)> expect;  // changes from the defaults
    };
    // Edge cases: minutes 0 and 1439 are accepted, while 1440 and -1 are dropped.
    // `silentSessionMinutes` of 0 or -5 becomes 1, but a string is ignored. One non-string entry
    // drops the whole consent list.
    const std::vector<ReadCase> cases = {
        {"empty", "{}", [](IvuSettings&) {}},
        {"unversionedQuietDefaultWindow", R"({"quietHoursEnabled":true})", [](IvuSettings&) {}},
        {"unversionedQuietOwnWindow", R"({"quietHoursEnabled":true,"quietHoursStartMinute":1380})",
         [](IvuSettings& s) {
             s.quietHoursEnabled = true;
             s.quietHoursStartMinute = 1380;
         }},
        {"version2Quiet", R"({"quietHoursEnabled":true,"settingsVersion":2})",
         [](IvuSettings& s) { s.quietHoursEnabled = true; }},
        {"quietWrongType", R"({"quietHoursEnabled":"yes","settingsVersion":3})", [](IvuSettings&) {}},
        {"hiddenAlone", R"({"orbVisible":false})", [](IvuSettings&) {}},
        {"hiddenVersion2", R"({"orbVisible":false,"orbVisibleChosen":true,"settingsVersion":2})", [](IvuSettings&) {}},
        {"hiddenVersion3", R"({"orbVisible":false,"orbVisibleChosen":true,"settingsVersion":3})",
         [](IvuSettings& s) { s.setOrbVisible(false); }},
        {"shownAnyVersion", R"({"orbVisible":true})", [](IvuSettings& s) { s.setOrbVisible(true); }},
        {"minutesOutOfRange", R"({"quietHoursStartMinute":1440,"quietHoursEndMinute":-1})", [](IvuSettings&) {}},
        {"minutesAtTheEdges", R"({"quietHoursStartMinute":0,"quietHoursEndMinute":1439})",
         [](IvuSettings& s) {
             s.quietHoursStartMinute = 0;
             s.quietHoursEndMinute = 1439;
         }},
        {"silenceZero", R"({"silentSessionMinutes":0})", [](IvuSettings& s) { s.silentSessionMinutes = 1; }},
        {"silenceNegative", R"({"silentSessionMinutes":-5})", [](IvuSettings& s) { s.silentSessionMinutes = 1; }},
        {"silenceText", R"({"silentSessionMinutes":"10"})", [](IvuSettings&) {}},
        {"badEnumsGoodRest",
         R"({"micMode":"always","speak":"Silent","scope":3,"keepHistory":true,"personaId":null,"orbSize":"large"})",
         [](IvuSettings& s) {
             s.keepHistory = true;
             s.orbSize = ivukit::IvuOrbSize::large;
         }},
        {"consentAndSwitches",
         R"({"outboundConsent":["a","b"],"learnSpeech":false,"explicitLanguage":true,"micMode":"liveSession"})",
         [](IvuSettings& s) {
             s.outboundConsent = {"a", "b"};
             s.learnSpeech = false;
             s.explicitLanguage = true;
             s.micMode = ivukit::IvuMicMode::liveSession;
         }},
        {"consentWithANumber", R"({"outboundConsent":["a",1]})", [](IvuSettings&) {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        IvuSettings expected;
        c.expect(expected);
        EXPECT_EQ(settingsFrom(c.json), expected);
    }
    // A top-level value that is not an object gives no settings at all, rather than the defaults.
    EXPECT_FALSE(IvuSettings::decode(nlohmann::json::parse("[]")));
    const IvuSettings defaults;
    EXPECT_TRUE(defaults.orbVisible());
    EXPECT_TRUE(defaults.momentsOn());
    EXPECT_TRUE(defaults.speechPatternsOn());
    EXPECT_FALSE(defaults.explicitOn());
}

// Until `setOrbVisible` is called, `encode` leaves out both orb keys, so an older reader keeps its
// own default. Every encoded file carries `settingsVersion` 3.
TEST(IvuSettings, TheOrbChoiceIsWrittenOnlyOnceMadeAndEveryFileCarriesVersion3) {
    const nlohmann::json never = IvuSettings{}.encode();
    EXPECT_FALSE(never.contains("orbVisible"));
    EXPECT_FALSE(never.contains("orbVisibleChosen"));
    EXPECT_EQ(never["settingsVersion"], 3);
    IvuSettings hidden;
    hidden.setOrbVisible(false);
    const nlohmann::json written = hidden.encode();
    EXPECT_EQ(written["orbVisible"], false);
    EXPECT_EQ(written["orbVisibleChosen"], true);
    // The written pair has version 3 and the chosen flag, which is what `decode` needs to keep a
    // hidden orb. Both documents therefore round-trip unchanged.
    EXPECT_EQ(IvuSettings::decode(written), hidden);
    EXPECT_EQ(IvuSettings::decode(never), IvuSettings{});
}

// `load` returns a pair of settings and an outcome. Any outcome other than `loaded` comes with the
// defaults, and `fresh` must not create the folder.
TEST(IvuSettingsStore, LoadsTolerantlyAndNeverWritesOverWhatItCannotRead) {
    const std::string root = testsupport::TestEnv::current().root;
    struct StoreCase {
        const char* name;
        std::function<void(const std::string& file)> prepare;
        IvuSettingsStore::Outcome outcome;
    };
    // Captures the bytes by value so each case's lambda owns its own content after this call
    // returns.
    const auto writeSettings = [](std::string bytes) {
        return [bytes](const std::string& file) { testsupport::writeFile(file, bytes); };
    };
    std::string exactCap = R"({"keepHistory":true})";
    // Pads with spaces so the JSON stays valid at exactly `kMaxBytes`. For example, the 20-byte
    // object plus `kMaxBytes - 20` spaces loads, and one more space makes the file `unreadable`.
    exactCap += std::string(IvuSettingsStore::kMaxBytes - exactCap.size(), ' ');
    const std::vector<StoreCase> cases = {
        {"noFolder", [](const std::string&) {}, IvuSettingsStore::Outcome::fresh},
        {"atTheCap", writeSettings(exactCap), IvuSettingsStore::Outcome::loaded},
        {"overTheCap", writeSettings(exactCap + " "), IvuSettingsStore::Outcome::unreadable},
        {"array", writeSettings("[]"), IvuSettingsStore::Outcome::unreadable},
        {"truncated", writeSettings(R"({"keepHistory":)"), IvuSettingsStore::Outcome::unreadable},
        {"empty", writeSettings(""), IvuSettingsStore::Outcome::unreadable},
        {"everyKeyWrong", writeSettings(R"({"keepHistory":1,"speak":2,"micMode":[]})"),
         IvuSettingsStore::Outcome::loaded},
        {"link",
         [root](const std::string& file) {
             // A settings file that is a symbolic link counts as `unreadable`, even though its
             // target holds valid JSON.
             testsupport::writeFile(root + "/elsewhere.json", "{}");
             std::filesystem::create_directories(std::filesystem::path(file).parent_path());
             ::symlink((root + "/elsewhere.json").c_str(), file.c_str());
         },
         IvuSettingsStore::Outcome::unreadable},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder so no file is left over from an earlier case.
        const std::string folder = root + "/" + c.name + "/ivu";
        const IvuSettingsStore store(folder);
        c.prepare(store.fileName());
        const auto [settings, outcome] = store.load();
        EXPECT_EQ(outcome, c.outcome);
        if (outcome != IvuSettingsStore::Outcome::loaded) {
            EXPECT_EQ(settings, IvuSettings{});
        }
        if (outcome == IvuSettingsStore::Outcome::fresh) {
            EXPECT_FALSE(std::filesystem::exists(folder));
        }
    }
}

// On success, `save` returns nullopt, creates the folder with mode 0700 and the file with mode
// 0600. `signature` is nullopt while no file exists.
TEST(IvuSettingsStore, SavesPrivatelyAsANewEntryAndReadsBackTheSame) {
    const std::string folder = testsupport::TestEnv::current().root + "/home/ivu";
    const IvuSettingsStore store(folder);
    EXPECT_EQ(store.signature(), std::nullopt);
    IvuSettings settings;
    settings.personaId = "sage";
    settings.setOrbVisible(false);
    ASSERT_EQ(store.save(settings), std::nullopt);
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(store.fileName().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const auto before = store.signature();
    ASSERT_EQ(store.save(settings), std::nullopt);
    // The same settings saved twice still change the signature, so it tells file entries apart,
    // not just their content.
    EXPECT_NE(store.signature(), before);
    EXPECT_EQ(store.load(), std::make_pair(settings, IvuSettingsStore::Outcome::loaded));
    // `defaultDirectory` appends `/ivu` to the path it is given.
    EXPECT_EQ(IvuSettingsStore::defaultDirectory("/data/Vantorel"), "/data/Vantorel/ivu");
}

// The callback runs on the watcher's own thread, so the counter is atomic.
TEST(IvuDirectoryWatcher, TellsOfAWriteAReplacementAndADeletionAndNothingAfterStop) {
    const std::string folder = testsupport::TestEnv::current().root + "/watched/ivu";
    std::atomic<int> calls{0};
    ivukit::IvuDirectoryWatcher watcher(folder, "settings.json", [&] { ++calls; });
    watcher.start();
    const auto waitForCall = [&](int count) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (calls.load() < count && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return calls.load() >= count;
    };
    // The folder is made by the watcher; wait until it stands.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(folder) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const IvuSettingsStore store(folder);
    ASSERT_EQ(store.save(IvuSettings{}), std::nullopt);
    ASSERT_TRUE(waitForCall(1));
    // Counts are taken after each step because a single change may produce more than one call.
    // Each check only asks for at least one more.
    const int afterSave = calls.load();
    testsupport::writeFile(folder + "/settings.json", "{}");
    ASSERT_TRUE(waitForCall(afterSave + 1));
    const int afterWrite = calls.load();
    std::filesystem::remove(folder + "/settings.json");
    ASSERT_TRUE(waitForCall(afterWrite + 1));
    // The folder itself goes and comes back: it is watched again.
    std::filesystem::remove_all(folder);
    // The removal may or may not be counted yet, so success needs two calls past this mark: the
    // removal's call and one from a save after the folder is watched again.
    const int afterRemoval = calls.load();
    bool seenAgain = false;
    for (int attempt = 0; attempt < 200 && !seenAgain; ++attempt) {
        store.save(IvuSettings{});  // fails until the watcher has made the folder again
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        seenAgain = calls.load() > afterRemoval + 1;
    }
    EXPECT_TRUE(seenAgain);
    watcher.stop();
    const int stopped = calls.load();
    ASSERT_EQ(store.save(IvuSettings{}), std::nullopt);
    // 300 ms is well beyond the 120 ms settle, so any call still pending would have arrived.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(calls.load(), stopped);
}

}  // namespace

namespace {

// A folder that already exists with mode 0755 is tightened to 0700 by `save`.
TEST(IvuSettingsStore, AnOpenHomeIsClosedOnSaveAndALinkIsDescribedAsItself) {
    const std::string root = testsupport::TestEnv::current().root;
    const std::string folder = root + "/open/ivu";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const IvuSettingsStore store(folder);
    ASSERT_EQ(store.save(IvuSettings{}), std::nullopt);
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::string linked = root + "/linked/ivu";
    std::filesystem::create_directories(linked);
    testsupport::writeFile(root + "/target.json", std::string(4000, ' ') + "{}");
    ASSERT_EQ(::symlink((root + "/target.json").c_str(), (linked + "/settings.json").c_str()), 0);
    const auto signature = IvuSettingsStore(linked).signature();
    ASSERT_TRUE(signature);
    // The target is over 4000 bytes, but the reported size equals the length of the target's path.
    // This shows the signature describes the link itself, not the file it points to.
    EXPECT_EQ(signature->size, static_cast<std::int64_t>((root + "/target.json").size()));
}

TEST(IvuDirectoryWatcher, TenQuickWritesGiveOneCallAndAFolderMovedAwayComesBackPrivate) {
    const std::string folder = testsupport::TestEnv::current().root + "/burst/ivu";
    std::atomic<int> calls{0};
    ivukit::IvuDirectoryWatcher watcher(folder, "settings.json", [&] { ++calls; });
    watcher.start();
    const auto burstStart = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) testsupport::writeFile(folder + "/settings.json", std::to_string(i));
    const auto burst = std::chrono::steady_clock::now() - burstStart;
    // Waits long enough for the fold's settle to pass before counting calls.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // On a machine so loaded that the ten writes outlast the settle, they
    // are rightly more than one burst (the manual-clock tests pin the fold).
    if (burst < ivukit::IvuDirectoryWatcher::settle)
        EXPECT_EQ(calls.load(), 1);
    else
        EXPECT_GE(calls.load(), 1);

    // A folder renamed away is made again by the watcher with mode 0700. The move itself produces
    // a call, hence at least two calls in all.
    std::filesystem::rename(folder, folder + "-moved");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(folder) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_GE(calls.load(), 2);
}

}  // namespace
