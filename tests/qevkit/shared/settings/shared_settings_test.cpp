/*
 * Tests SharedSettings, a versioned JSON settings file that several processes read and merge into.
 * A read either returns every value or refuses the whole file with one reason, and the typed
 * getters fall back to defaults when the file is refused. Writes (merge, the setters, migrate)
 * load the current file, change only the keys they set, keep unknown members, stamp writtenBy and
 * updatedAt, and refuse both an unreadable file and a result that a reader would refuse. A
 * ManualClock fixed at one instant makes the stamps predictable. The last tests fork several
 * writers and tamper with the lock file kept beside the settings file.
 */
#include "qevkit/shared/settings/shared_settings.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/settings/bad_files.h"
#include "support/test_env.h"

namespace qevkit {
namespace {

using json = nlohmann::json;
using Reading = SharedSettings::Reading;
using Values = SharedSettings::Values;
using WriteError = SharedSettings::WriteError;

// Writer name that each write in these tests records under writtenBy, as the merge checks below
// show.
const std::string kWriter = "vantorel-test";

// Gives each settings object its own clock, fixed at one instant, so the updatedAt stamps are
// predictable.
std::shared_ptr<ManualClock> fixedClock() {
    return std::make_shared<ManualClock>(TimePoint{std::chrono::seconds{1'799'395'200}});
}

// Each call builds a new object on the same support-folder path, so later objects see files that
// earlier ones wrote.
SharedSettings settingsFile(std::shared_ptr<ManualClock> clock = fixedClock()) {
    return SharedSettings::inSupportFolder(testsupport::TestEnv::current().paths.supportFolder, clock);
}

// Reason that read() reports when a single field fails validation; nested fields are named by
// dotted path.
std::string untrustedField(const std::string& field) {
    return "The shared settings file holds a value this build cannot trust (" + field + ").";
}

// The found text is the raw version value; a missing version is shown as a dash.
std::string versionText(const std::string& found) {
    return "The shared settings file is version " + found + "; this build reads version 1.";
}

// Parses what is on disk, so comparisons ignore whitespace and key order.
json fileObject(const SharedSettings& settings) { return json::parse(testsupport::readFile(settings.path())); }

TEST(SharedSettings, ReadsEveryValueOrRefusesTheWholeFile) {
    // Every field is set. The file text below must decode to exactly these values, including a
    // name whose runs of whitespace are collapsed and trimmed.
    const Values full{
        .heartbeatSeconds = 3600,
        .desktopNotifications = false,
        .notifyMinSeverity = "LOW",
        .notifyIncludeClean = true,
        .sessionInjectEnabled = false,
        .autoPushHighToAlerts = true,
        .notifyDomains = {{"code", false}, {"ux", true}},
        .modelLastWork = "a",
        .modelLastCommit = "b",
        .modelLastWave = "c",
        .ivuResponseLength = IvuResponseLength::long_,
        .zephraaiReviews = ZephraAIPick::makeLocal(ZephraAILocalApp::jan, 1337, ZephraAILoopback::ipv6),
        .zephraaiIvu = ZephraAIPick::makeProvider(ZephraAIProvider::groq, "llama-4"),
        .ivuName = "Nova Lee",
        .ivuNamePronunciation = "NO-va",
    };

    // Unknown members at every level ("extra", "future", "note", the key service name) are
    // accepted and ignored; only known keys are validated.
    const std::string fullFile = R"({"version": 1, "writtenBy": "qev", "updatedAt": "x", "extra": [1],
        "review": {"heartbeatSeconds": 3600, "desktopNotifications": false, "notifyMinSeverity": "LOW",
                   "notifyIncludeClean": true, "sessionInjectEnabled": false, "autoPushHighToAlerts": true,
                   "notifyDomains": {"code": false, "ux": true}, "modelLastWork": "a", "modelLastCommit": "b",
                   "modelLastWave": "c", "future": null},
        "zephraai": {"reviews": {"engine": "local", "app": "jan", "loopback": "::1"},
                     "ivu": {"engine": "provider", "provider": "groq", "model": "llama-4"},
                     "KeyService": "ai.zephra.key.groq", "note": 1},
        "ivu": {"responseLength": "long", "name": "  Nova   Lee ", "namePronunciation": "NO-va"}})";

    // Each case pairs file text with the expected reading. Version must be the number 1: 1.0
    // passes, the string "1" does not. One bad field refuses the whole file and names that field.
    // apiKey and BaseURL under zephraai are refused, while other extra members there pass.
    const std::vector<std::pair<std::string, Reading>> cases = {
        {fullFile, Reading::ofValues(full)},
        {R"({"version": 1})", Reading::ofValues({})},
        {R"({"version": 1.0, "review": {"heartbeatSeconds": 1}})", Reading::ofValues({.heartbeatSeconds = 1.0})},
        {R"({})", Reading::unreadable(versionText("—"))},
        {R"({"version": "1"})", Reading::unreadable(versionText("1"))},
        {R"({"version": 2})", Reading::unreadable(versionText("2"))},
        {R"([])", Reading::unreadable("The shared settings file is not in the expected format.")},
        {R"({"version": 1,)", Reading::unreadable("The shared settings file is not in the expected format.")},
        {R"({"version": 1, "review": []})", Reading::unreadable(untrustedField("review"))},
        {R"({"version": 1, "review": {"heartbeatSeconds": true}})",
         Reading::unreadable(untrustedField("heartbeatSeconds"))},
        {R"({"version": 1, "review": {"heartbeatSeconds": 0}})",
         Reading::unreadable(untrustedField("heartbeatSeconds"))},
        {R"({"version": 1, "review": {"heartbeatSeconds": 3600.5}})",
         Reading::unreadable(untrustedField("heartbeatSeconds"))},
        {R"({"version": 1, "review": {"desktopNotifications": 1}})",
         Reading::unreadable(untrustedField("desktopNotifications"))},
        {R"({"version": 1, "review": {"autoPushHighToAlerts": null}})",
         Reading::unreadable(untrustedField("autoPushHighToAlerts"))},
        {R"({"version": 1, "review": {"notifyMinSeverity": "high"}})",
         Reading::unreadable(untrustedField("notifyMinSeverity"))},
        {R"({"version": 1, "review": {"notifyDomains": {"api": "yes"}}})",
         Reading::unreadable(untrustedField("notifyDomains.api"))},
        {R"({"version": 1, "review": {"notifyDomains": true}})", Reading::unreadable(untrustedField("notifyDomains"))},
        {R"({"version": 1, "review": {"modelLastWave": ""}})", Reading::unreadable(untrustedField("modelLastWave"))},
        {R"({"version": 1, "zephraai": {"apiKey": "sk-1"}})", Reading::unreadable(untrustedField("zephraai.apiKey"))},
        {R"({"version": 1, "zephraai": {"BaseURL": "x"}})", Reading::unreadable(untrustedField("zephraai.BaseURL"))},
        {R"({"version": 1, "zephraai": "local"})", Reading::unreadable(untrustedField("zephraai"))},
        {R"({"version": 1, "zephraai": {"reviews": {"engine": "provider", "provider": "nvidia"}}})",
         Reading::unreadable(untrustedField("zephraai.reviews"))},
        {R"({"version": 1, "zephraai": {"ivu": {"engine": "Local"}}})",
         Reading::unreadable(untrustedField("zephraai.ivu"))},
        {R"({"version": 1, "ivu": {"responseLength": "huge"}})",
         Reading::unreadable(untrustedField("ivu.responseLength"))},
        {R"({"version": 1, "ivu": {"name": "Claude"}})", Reading::unreadable(untrustedField("ivu.name"))},
        {R"({"version": 1, "ivu": {"namePronunciation": "R2D2"}})",
         Reading::unreadable(untrustedField("ivu.namePronunciation"))},
    };
    // One object is reused for every case; each case rewrites the file, so read() must go back to
    // disk every time.
    const SharedSettings settings = settingsFile();
    for (const auto& [content, expected] : cases) {
        testsupport::writeFile(settings.path(), content);
        EXPECT_EQ(settings.read(), expected) << content;
    }

    testsupport::writeFile(settings.path(), fullFile);
    // fieldNames lists only the set fields, in a fixed order; notifyDomains expands to one entry
    // per domain.
    EXPECT_EQ(full.fieldNames(),
              (std::vector<std::string>{"heartbeatSeconds", "desktopNotifications", "notifyMinSeverity",
                                        "notifyIncludeClean", "sessionInjectEnabled", "autoPushHighToAlerts",
                                        "notifyDomains.code", "notifyDomains.ux", "modelLastWork", "modelLastCommit",
                                        "modelLastWave", "ivu.responseLength", "zephraai.reviews", "zephraai.ivu",
                                        "ivu.name", "ivu.namePronunciation"}));
    // The getters read the same file and return the name with its whitespace collapsed.
    EXPECT_EQ(settings.ivuName(), "Nova Lee");
    EXPECT_EQ(settings.ivuNamePronunciation(), "NO-va");
    EXPECT_EQ(settings.ivuResponseLength(), IvuResponseLength::long_);
    // Each chosen pick is reported as a chosen state for its scope.
    EXPECT_EQ(settings.zephraai(), (SharedSettings::EnginePicks{ZephraAIPickState::chosen(*full.zephraaiReviews),
                                                                ZephraAIPickState::chosen(*full.zephraaiIvu)}));
}

TEST(SharedSettings, AnUnusableFileFallsBackForReadersAndRefusesEveryWrite) {
    const std::string cannotRead = "The shared settings file could not be read.";
    // Starts from the shared bad-file makers, each given the size cap and a valid body, then adds
    // two cases of its own; reasons below lines up with bad by index.
    auto bad = settingstest::badFiles(SharedSettings::maxBytes, R"({"version": 1, "ivu": {"name": "Nova"}})");
    bad.push_back({"untrusted value", [](const std::string& path) {
                       testsupport::writeFile(path, R"({"version": 1, "ivu": {"name": "Nova"},
                                                        "review": {"desktopNotifications": 1}})");
                   }});
    // 120 KB, well under the cap: accepted, it would be copied 60,000 levels
    // deep by the next merge.
    bad.push_back({"nested past the bound", [](const std::string& path) {
                       // The bracket run is far inside the byte cap, so the nesting itself must be
                       // what fails, and it fails as a format error.
                       testsupport::writeFile(path, R"({"version": 1, "ivu": {"name": "Nova"}, "deep": )" +
                                                        std::string(60000, '[') + std::string(60000, ']') + "}");
                   }});
    // The first four makers give the plain read failure, the untrusted value names its field, and
    // the deep nesting is a format error.
    const std::vector<std::string> reasons = {cannotRead,
                                              cannotRead,
                                              cannotRead,
                                              cannotRead,
                                              untrustedField("desktopNotifications"),
                                              "The shared settings file is not in the expected format."};
    Values some;
    some.heartbeatSeconds = 30;

    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(bad[i].name);
        // Each case gets its own directory, so no case shares a file with another.
        const SharedSettings settings(
            testsupport::TestEnv::current().root + "/case" + std::to_string(i) + "/shared-settings.json", fixedClock());
        bad[i].make(settings.path());
        // Snapshot taken after the damage, so the final check proves that no write touched the
        // file.
        const auto before = settingstest::snapshot(settings.path());
        const WriteError refused{WriteError::Kind::refusedUnreadable, reasons[i]};

        EXPECT_EQ(settings.read(), Reading::unreadable(reasons[i]));
        EXPECT_EQ(settings.load(), std::nullopt);
        // Readers fall back to the name "Ivu" and medium length, and both picks carry the
        // reading's reason.
        EXPECT_EQ(settings.ivuName(), "Ivu");
        EXPECT_EQ(settings.ivuResponseLength(), IvuResponseLength::medium);
        EXPECT_EQ(settings.zephraai().reviews, ZephraAIPickState::unreadable(reasons[i]));
        EXPECT_EQ(settings.zephraai().ivu, ZephraAIPickState::unreadable(reasons[i]));

        // Every write that depends on the current contents is refused as refusedUnreadable, with
        // the same reason the read gave.
        EXPECT_EQ(settings.merge(some, kWriter, TimePoint{}), std::unexpected(refused));
        EXPECT_EQ(settings.setIvuName("Nova", std::nullopt, kWriter), std::unexpected(refused));
        EXPECT_EQ(settings.setIvuResponseLength(IvuResponseLength::short_, kWriter), std::unexpected(refused));
        EXPECT_EQ(settings.migrate(some, kWriter, TimePoint{}), std::unexpected(refused));
        // An empty merge reads nothing and so refuses nothing.
        EXPECT_TRUE(settings.merge(Values{}, kWriter, TimePoint{}));
        // No write changed the file, including the empty merge that reported success.
        EXPECT_EQ(settingstest::snapshot(settings.path()), before);
    }
}

TEST(SharedSettings, AMergeCreatesOnlyWhatItSetsAndKeepsEveryUnknownMember) {
    const SharedSettings settings = settingsFile();
    Values heartbeat;
    heartbeat.heartbeatSeconds = 30;
    // A merge into a missing file creates it with only the set key, plus version and the stamps;
    // the heartbeat is stored as the floating value 30.0.
    ASSERT_TRUE(settings.merge(heartbeat, kWriter, TimePoint{std::chrono::seconds{1'799'395'200}}));
    EXPECT_EQ(fileObject(settings), json::parse(R"({"review": {"heartbeatSeconds": 30.0}, "version": 1,
                                                    "writtenBy": "vantorel-test", "updatedAt": "2027-01-08T08:00:00Z"})"));
    // The new file is readable and writable by its owner only.
    EXPECT_EQ(settingstest::permissions(settings.path()), 0600u);
    // The first 17 characters show two-space pretty printing with sorted keys, since "review"
    // sorts before the other top-level names.
    EXPECT_EQ(testsupport::readFile(settings.path()).substr(0, 17), "{\n  \"review\": {\n ");

    // A file from another writer, with unknown members at the top level and inside review,
    // zephraai and ivu.
    const json foreign = json::parse(R"({"version": 1, "writtenBy": "qev-worker", "updatedAt": "old", "top": {"a": 1},
        "review": {"heartbeatSeconds": 30, "later": "x", "notifyDomains": {"ux": true}},
        "zephraai": {"keyService": "k", "extra": 2}, "ivu": {"namePronunciation": "NO-va", "mood": "calm"}})");
    testsupport::writeFile(settings.path(), foreign.dump());

    // Same value: nothing is written, not even the stamps.
    ASSERT_TRUE(settings.merge(heartbeat, kWriter, TimePoint{}));
    // 30 and 30.0 compare equal, so the merge writes nothing and the foreign writtenBy and
    // updatedAt survive.
    EXPECT_EQ(fileObject(settings), foreign);

    Values changes;
    changes.notifyDomains = {{"code", false}};
    changes.zephraaiIvu = ZephraAIPick::makeLocal(ZephraAILocalApp::ollama, 11434, ZephraAILoopback::ipv4);
    changes.ivuResponseLength = IvuResponseLength::short_;
    changes.ivuName = "Nova";
    // Only the named keys change. code joins the existing ux, the ivu pick is replaced whole, and
    // ivu gains name and responseLength while keeping mood and namePronunciation. Both stamps move
    // to this writer and the clock, one second later.
    ASSERT_TRUE(settings.merge(changes, kWriter, TimePoint{std::chrono::seconds{1'799'395'201}}));
    json expected = foreign;
    expected["review"]["notifyDomains"]["code"] = false;
    // A local pick writes engine, app, port and loopback, with the IPv4 loopback spelled
    // 127.0.0.1.
    expected["zephraai"]["ivu"] =
        json::parse(R"({"engine": "local", "app": "ollama", "port": 11434, "loopback": "127.0.0.1"})");
    expected["ivu"]["responseLength"] = "short";
    expected["ivu"]["name"] = "Nova";
    expected["writtenBy"] = kWriter;
    expected["updatedAt"] = "2027-01-08T08:00:01Z";
    EXPECT_EQ(fileObject(settings), expected);
}

TEST(SharedSettings, AMergeNeverWritesAFileItsReadersWouldRefuse) {
    const SharedSettings settings = settingsFile();
    // Starts from a valid file whose text must survive every refused merge below.
    testsupport::writeFile(settings.path(), R"({"version": 1, "review": {"heartbeatSeconds": 20}})");
    const std::string before = testsupport::readFile(settings.path());

    struct Case {
        const char* name;
        Values values;
        std::string reason;
    };
    // Each value would make read() refuse the result. The merge checks the outcome as a reader
    // would and fails with kind io and that reader's reason; the last case fails only on the size
    // cap.
    const std::vector<Case> cases = {
        {"heartbeat of 0", {.heartbeatSeconds = 0.0}, untrustedField("heartbeatSeconds")},
        {"lower-case severity", {.notifyMinSeverity = "high"}, untrustedField("notifyMinSeverity")},
        {"empty model", {.modelLastCommit = ""}, untrustedField("modelLastCommit")},
        {"reserved name", {.ivuName = "ChatGPT"}, untrustedField("ivu.name")},
        {"off-computer model on ollama",
         {.zephraaiReviews =
              ZephraAIPick::makeLocal(ZephraAILocalApp::ollama, 11434, ZephraAILoopback::ipv4, "x:cloud")},
         untrustedField("zephraai.reviews")},
        // Every value passes, but the file would be over the readers' cap.
        {"file over the cap",
         {.modelLastWork = std::string(SharedSettings::maxBytes, 'm')},
         "The shared settings file could not be read."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settings.merge(c.values, kWriter, TimePoint{}),
                  std::unexpected(WriteError{WriteError::Kind::io, c.reason}))
            << c.name;
    }
    // The file is byte-identical after all six refusals.
    EXPECT_EQ(testsupport::readFile(settings.path()), before);

    // Nor into a new file.
    const SharedSettings fresh(testsupport::TestEnv::current().root + "/fresh/shared-settings.json");
    // The failed merge leaves no file behind, so a read reports absent rather than unreadable.
    EXPECT_FALSE(fresh.merge({.heartbeatSeconds = 3601.0}, kWriter, TimePoint{}));
    EXPECT_EQ(fresh.read(), Reading::absent());
}

TEST(SharedSettings, NameAndPronunciationAreCleanedOrRefused) {
    const SharedSettings settings = settingsFile();
    testsupport::writeFile(settings.path(), R"({"version": 1, "ivu": {"namePronunciation": "NO-va"}})");

    // Tabs and runs of spaces collapse to one space and the ends are trimmed; a nullopt
    // pronunciation keeps the stored one.
    ASSERT_TRUE(settings.setIvuName("  Nova \t  Lee ", std::nullopt, kWriter));
    EXPECT_EQ(fileObject(settings)["ivu"], json::parse(R"({"name": "Nova Lee", "namePronunciation": "NO-va"})"));

    // A pronunciation containing a digit and a reserved name are both refused as refusedName with
    // a text key, and the getter shows the file unchanged.
    EXPECT_EQ(settings.setIvuName("Nova", std::string("N0va"), kWriter),
              std::unexpected(WriteError{WriteError::Kind::refusedName, "qev.ivu.name.refused.characters"}));
    EXPECT_EQ(settings.setIvuName("Gemini", std::nullopt, kWriter),
              std::unexpected(WriteError{WriteError::Kind::refusedName, "qev.ivu.name.refused.reserved"}));
    EXPECT_EQ(settings.ivuName(), "Nova Lee");

    // A pronunciation of only whitespace removes the key instead of storing a blank, so the getter
    // returns nullopt.
    ASSERT_TRUE(settings.setIvuName("Nova Lee", std::string("   "), kWriter));
    EXPECT_EQ(fileObject(settings)["ivu"], json::parse(R"({"name": "Nova Lee"})"));
    EXPECT_EQ(settings.ivuNamePronunciation(), std::nullopt);
}

TEST(SharedSettings, AReviewsPickTakesAPlainModelForAllThreeScopes) {
    const auto pick = ZephraAIPick::makeProvider(ZephraAIProvider::openrouter);
    // A plain model name is copied into all three model fields. One containing a scheme or a
    // space, or no model at all, leaves them unset while the pick itself is still stored.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
        {"qwen-3-coder", "qwen-3-coder"},
        {"http://evil/model", std::nullopt},
        {"two words", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [model, stored] : cases) {
        const SharedSettings settings = settingsFile();
        // Removing the file makes each case start from nothing.
        std::filesystem::remove(settings.path());
        ASSERT_TRUE(settings.setZephraAIReviews(pick, model, kWriter));
        const Values v = *settings.load();
        EXPECT_EQ(v.zephraaiReviews, pick);
        EXPECT_EQ(v.modelLastWork, stored);
        EXPECT_EQ(v.modelLastCommit, stored);
        EXPECT_EQ(v.modelLastWave, stored);
        // Setting the reviews pick leaves the ivu pick not chosen.
        EXPECT_EQ(settings.zephraai().ivu, ZephraAIPickState::notChosen());
    }
}

TEST(SharedSettings, MigrationAdoptsOnlyWhatTheFileLacks) {
    const SharedSettings settings = settingsFile();
    testsupport::writeFile(
        settings.path(), R"({"version": 1, "review": {"notifyMinSeverity": "HIGH", "notifyDomains": {"code": true}}})");
    // Invalid legacy values are dropped rather than refusing the migration; values the file
    // already has are kept from the file.
    const Values legacy{
        .heartbeatSeconds = 0,       // out of range: dropped
        .notifyMinSeverity = "LOW",  // the file has one
        .notifyDomains = {{"code", false}, {"docs", false}},
        .modelLastWork = "",  // empty: dropped
        .modelLastWave = "m",
        .zephraaiIvu = ZephraAIPick::makeProvider(ZephraAIProvider::groq),
        .ivuName = "Nova",  // never adopted
    };

    // migrate returns the names of the fields it adopted. notifyDomains merges per domain, so docs
    // is added while code keeps the file's true.
    auto moved = settings.migrate(legacy, kWriter, TimePoint{});
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, (std::vector<std::string>{"notifyDomains.docs", "modelLastWave"}));
    const Values v = *settings.load();
    EXPECT_EQ(v.notifyMinSeverity, "HIGH");
    EXPECT_EQ(v.notifyDomains, (std::map<std::string, bool>{{"code", true}, {"docs", false}}));
    EXPECT_EQ(v.heartbeatSeconds, std::nullopt);
    EXPECT_EQ(v.ivuName, std::nullopt);
    // The legacy ivu pick is not adopted either, although it is valid.
    EXPECT_EQ(v.zephraaiIvu, std::nullopt);

    const std::string before = testsupport::readFile(settings.path());
    // A second run with a later clock adopts nothing and writes nothing, not even the stamps.
    moved = settings.migrate(legacy, kWriter, TimePoint{std::chrono::seconds{5}});
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->empty());
    EXPECT_EQ(testsupport::readFile(settings.path()), before);
}

}  // namespace
}  // namespace qevkit

namespace qevkit {
namespace {

// Three processes merging different keys into one file at once: every merge
// that reports success lands, because each writer reads and replaces the file
// under the lock. A merge may give up when the lock stays taken past the
// writer's patience (an overloaded machine, a disk slow to sync); it must say
// so, and only for that reason. Each writer pauses past the lock's retry
// interval between merges, as real writers do: one that merged back to back
// would take the lock again before the others woke.
TEST(SharedSettings, WritersInSeveralProcessesLoseNoUpdate) {
    const SharedSettings settings = settingsFile();
    constexpr int kWriters = 3;
    // 3 writers × 150 keys gives 450 distinct domain keys, each written by exactly one merge.
    constexpr int kKeys = 150;
    // Each writer reports every merge it could not make, one line each.
    int report[2];
    // Children write failure lines into the pipe. The parent reads until end of file, which comes
    // only once every write end is closed.
    ASSERT_EQ(::pipe(report), 0);
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        // Each child works through its own copy of the settings object after fork.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(report[0]);
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = "w" + std::to_string(w) + "-" + std::to_string(k);
                Values v;
                v.notifyDomains[key] = true;
                // Each merge adds one key; a failure is reported as the key, a tab and the error
                // text.
                if (auto merged = settings.merge(v, kWriter, TimePoint{}); !merged) {
                    const std::string line = key + "\t" + merged.error().text + "\n";
                    // A short write exits with status 2, so the parent's exit-status check catches
                    // it.
                    if (::write(report[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(2);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(6));
            }
            ::_exit(0);
        }
        writers.push_back(pid);
    }
    ::close(report[1]);
    std::string reported;
    char buffer[4096];
    // Interrupted reads are retried; any other error fails the test.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        ASSERT_GT(n, 0);
        reported.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    for (const pid_t pid : writers) {
        int status = 0;
        // Each child is reaped and must exit normally with status 0.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    std::set<std::string> expected;
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k) expected.insert("w" + std::to_string(w) + "-" + std::to_string(k));
    // The only failure text accepted is strerror(EWOULDBLOCK), the text a lock give-up reports.
    const std::string timedOut = std::strerror(EWOULDBLOCK);
    // At most 450 / 10 = 45 give-ups are allowed below.
    std::size_t failed = 0;
    std::istringstream lines(reported);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        EXPECT_EQ(line.substr(tab + 1), timedOut) << line;
        // Keys that failed leave the expected set, so the final check demands exactly the merges
        // that succeeded.
        expected.erase(line.substr(0, tab));
        ++failed;
    }
    // Many give-ups would mean the lock is held far longer than a merge.
    EXPECT_LE(failed, static_cast<std::size_t>(kWriters * kKeys / 10)) << reported;

    const auto values = settings.load();
    ASSERT_TRUE(values);
    std::set<std::string> landed;
    for (const auto& [key, on] : values->notifyDomains) landed.insert(key);
    // Every reported success is present and no failed key appears.
    EXPECT_EQ(landed, expected);
}

// A lock file that is not a plain file of ours refuses the write, and the
// settings file is left as it was.
TEST(SharedSettings, ALockThatIsNotAPlainFileRefusesTheWrite) {
    const SharedSettings settings = settingsFile();
    Values some;
    some.heartbeatSeconds = 30;
    // This first merge creates the file whose text must survive the refused write.
    ASSERT_TRUE(settings.merge(some, kWriter, TimePoint{}));
    const std::string before = testsupport::readFile(settings.path());
    const std::string lock = settings.path() + ".lock";
    // Clears any existing lock so create_symlink can succeed; the link points at the settings file
    // itself.
    std::filesystem::remove(lock);
    std::filesystem::create_symlink(settings.path(), lock);
    some.heartbeatSeconds = 60;
    const auto refused = settings.merge(some, kWriter, TimePoint{});
    // The write fails with kind io, and the settings file's text is unchanged.
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, WriteError::Kind::io);
    EXPECT_EQ(testsupport::readFile(settings.path()), before);
}

}  // namespace
}  // namespace qevkit
