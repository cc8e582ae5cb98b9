/*
 * Exercises the filesystem-facing status code over a fresh home folder. Posture resolution is
 * checked in this order: a DISABLED stamp, then .qev/config.json, then the Desktop default. The
 * status snapshot is taken from the first watch root only. Root health yields one row per
 * configured root, in the given order. Links are never followed, for the stamp, the config file or
 * the findings folder alike.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/review/records/qev_acknowledgements.h"
#include "qevkit/review/status/qev_pipeline_status.h"
#include "qevkit/review/status/qev_posture_resolution.h"
#include "support/test_env.h"

using qevkit::QevPipelinePosture;
using qevkit::QevPostureResolution;
using testsupport::writeFile;
namespace QevService = qevkit::QevService;

namespace {

// Every root is made under the test environment's home, which is also what CanonicalRootCache is
// given below to expand "~".
std::string testHome() { return testsupport::TestEnv::current().home; }

std::string makeRoot(const std::string& name) {
    const std::string root = testHome() + "/" + name;
    std::filesystem::create_directories(root);
    return root;
}

// Each case lays out disk through lay; error is only the message prefix, and the loop appends " —
// <root>/.qev/config.json" to it.
TEST(PostureResolution, StampThenConfigThenDesktopDefault) {
    struct Case {
        const char* name;
        std::function<void(const std::string& root)> lay;
        QevPipelinePosture posture;
        const char* error;  // before " — <config path>"
    };
    // Builds a layout that writes the given bytes as the root's config file; the bytes are
    // captured by value so each lambda keeps its own copy.
    const auto config = [](std::string bytes) {
        return [bytes](const std::string& root) { writeFile(root + "/.qev/config.json", bytes); };
    };
    const Case cases[] = {
        {"nothing on disk", [](const std::string&) {}, QevPipelinePosture::defaultOn, nullptr},
        {"stamp alone", [](const std::string& r) { writeFile(r + "/.qev/DISABLED", ""); }, QevPipelinePosture::off,
         nullptr},
        {"stamp beats enabled true",
         [](const std::string& r) {
             writeFile(r + "/.qev/DISABLED", "");
             writeFile(r + "/.qev/config.json", R"({"enabled": true})");
         },
         QevPipelinePosture::off, nullptr},
        {"dangling stamp link is no stamp",
         [](const std::string& r) {
             // The stamp is a link to a path that does not exist, so no file is found and the
             // Desktop default applies.
             std::filesystem::create_directories(r + "/.qev");
             ::symlink((r + "/gone").c_str(), (r + "/.qev/DISABLED").c_str());
         },
         QevPipelinePosture::defaultOn, nullptr},
        {"enabled true", config(R"({"enabled": true, "x": 1})"), QevPipelinePosture::on, nullptr},
        {"enabled false", config(R"({"enabled": false})"), QevPipelinePosture::off, nullptr},
        {"empty object is the default", config("{}"), QevPipelinePosture::defaultOn, nullptr},
        {"enabled as text", config(R"({"enabled": "true"})"), QevPipelinePosture::unknown,
         ".qev/config.json has a non-boolean \"enabled\""},
        {"a list", config("[true]"), QevPipelinePosture::unknown,
         ".qev/config.json is present but is not a JSON object"},
        {"comment lines", config("// on\n{\"enabled\": true}"), QevPipelinePosture::unknown,
         ".qev/config.json is present but is not a JSON object"},
        {"empty file", config(""), QevPipelinePosture::unknown, ".qev/config.json is present but is not a JSON object"},
        {"a folder in its place",
         [](const std::string& r) { std::filesystem::create_directories(r + "/.qev/config.json"); },
         QevPipelinePosture::unknown, ".qev/config.json is present but could not be read"},
        {"a link to a readable file is not followed",
         [](const std::string& r) {
             // The target is a valid object with enabled true, yet the result is unknown, because
             // the config path being a link is reported as unreadable.
             writeFile(r + "/elsewhere.json", R"({"enabled": true})");
             std::filesystem::create_directories(r + "/.qev");
             ::symlink((r + "/elsewhere.json").c_str(), (r + "/.qev/config.json").c_str());
         },
         QevPipelinePosture::unknown, ".qev/config.json is present but could not be read"},
    };
    // n gives each case its own root folder, so one case's files cannot change the next case's
    // result.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = makeRoot("posture" + std::to_string(n++));
        c.lay(root);
        QevPostureResolution expected{c.posture, std::nullopt};
        if (c.error) expected.error = std::string(c.error) + " — " + root + "/.qev/config.json";
        EXPECT_EQ(QevService::resolvePosture(true, root), expected);
        // The first argument is the Desktop default and matters only when nothing on disk decides:
        // defaultOn becomes defaultOff with false.
        if (c.posture == QevPipelinePosture::defaultOn) {
            EXPECT_EQ(QevService::resolvePosture(false, root).posture, QevPipelinePosture::defaultOff);
        }
    }
    // No root is never unknown.
    EXPECT_EQ(QevService::resolvePosture(false, std::nullopt), (QevPostureResolution{QevPipelinePosture::defaultOff}));
    // An empty root string is treated like no root: the default posture with no error.
    EXPECT_EQ(QevService::resolvePosture(true, ""), (QevPostureResolution{QevPipelinePosture::defaultOn}));
}

// The missing first root still decides the posture. It has nothing on disk, and enabled is false,
// so the posture is defaultOff. The stamp on the second root and the bad config on the third are
// ignored until the third root comes first.
TEST(PipelineStatus, SnapshotReadsTheFirstRootAsWrittenAndCountsWhatExists) {
    qevkit::ManualClock clock;
    qevkit::QevConfig config;
    config.toolRoot = testHome() + "/tool";
    config.enabled = false;

    // No roots: default posture, nothing present.
    auto snapshot = QevService::status(config, {}, clock);
    EXPECT_EQ(snapshot,
              (qevkit::QevStatusSnapshot{QevPipelinePosture::defaultOff, false, 0, clock.now(), 0, std::nullopt}));

    // The first root is missing but still decides; the second one's stamp
    // does not count.
    const std::string second = makeRoot("second");
    writeFile(second + "/.qev/DISABLED", "");
    const std::string third = makeRoot("third");
    writeFile(third + "/.qev/config.json", "[]");
    writeFile(config.toolRoot + "/qev.mjs", "// worker\n");
    config.watchRoots = {testHome() + "/missing", second, third};

    std::vector<qevkit::QevReview> reviews(3);
    reviews[0].status = "read";
    reviews[1].status = "unread";
    reviews[2].status = "";
    // Moving the clock 5 seconds shows the snapshot time is read from the clock at each call.
    clock.advance(std::chrono::seconds(5));
    snapshot = QevService::status(config, reviews, clock);
    EXPECT_EQ(snapshot,
              (qevkit::QevStatusSnapshot{QevPipelinePosture::defaultOff, true, 2, clock.now(), 2, std::nullopt}));

    // With the third root first, its "[]" config turns the posture to unknown and fills lastError
    // with the prefix and the path.
    config.watchRoots = {third};
    snapshot = QevService::status(config, reviews, clock);
    EXPECT_EQ(snapshot.posture, QevPipelinePosture::unknown);
    EXPECT_EQ(snapshot.lastError,
              ".qev/config.json is present but is not a JSON object — " + third + "/.qev/config.json");
}

// Builds a review stored in root's findings folder, created the given minute after the epoch. Its
// one seat ran and has a summary, so panelComplete decides whether it counts as complete.
qevkit::QevReview reviewIn(const std::string& root, const std::string& id, int minute, std::string status,
                           bool complete) {
    qevkit::QevReview r;
    r.id = id;
    r.path = root + "/.qev/findings/qev_" + id + ".json";
    r.createdAt = qevkit::TimePoint{std::chrono::minutes{minute}};
    r.status = std::move(status);
    r.panelComplete = complete;
    // A seat that ran and said something: the panel's word alone is not a review.
    qevkit::QevMemberResult seat;
    seat.name = "zen";
    seat.ran = true;
    seat.summary = "read the change";
    r.members.push_back(seat);
    return r;
}

// Seven roots give seven rows in configuration order. "~/full/" carries a tilde and a trailing
// slash, yet matches full exactly. Files beside .qev in bare are not counted. nostore has no
// findings folder and counts 0. The linked findings folder leaves the count unset and records an
// error naming the "~" path.
TEST(PipelineStatus, RootHealthRowPerConfiguredRoot) {
    // full: .qev with config, stamp elsewhere, two records.
    const std::string full = makeRoot("full");
    writeFile(full + "/.qev/config.json", "{}");
    writeFile(full + "/.qev/findings/qev_1.json", "{}");
    writeFile(full + "/.qev/findings/qev_2.json", "{}");
    // bare: no .qev, but the two files exist one level up.
    const std::string bare = makeRoot("bare");
    writeFile(bare + "/config.json", "{}");
    writeFile(bare + "/DISABLED", "");
    // nostore: .qev without findings; killed: stamped.
    const std::string nostore = makeRoot("nostore");
    std::filesystem::create_directories(nostore + "/.qev");
    const std::string killed = makeRoot("killed");
    writeFile(killed + "/.qev/DISABLED", "");
    // linked: the findings folder is a link.
    const std::string linked = makeRoot("linked");
    std::filesystem::create_directories(linked + "/.qev");
    std::filesystem::create_directories(testHome() + "/other");
    ::symlink((testHome() + "/other").c_str(), (linked + "/.qev/findings").c_str());

    qevkit::QevConfig config;
    config.watchRoots = {"~/full/", bare, testHome() + "/gone", nostore, killed, linked, full};

    qevkit::InMemoryDefaults defaults;
    // Only a and b are acknowledged; c is read but not acknowledged.
    QevService::ackAll(defaults, {"a", "b"});
    const std::vector<qevkit::QevReview> reviews = {
        reviewIn(full, "a", 1, "read", false),   reviewIn(full, "b", 3, "unread", true),  // newest of full: complete
        reviewIn(full, "c", 2, "read", false),    // read, but no longer acknowledged
        reviewIn(linked, "d", 5, "read", false),  // acknowledged? no
        reviewIn(linked, "e", 5, "read", true),   // ties with d: d wins
    };
    qevkit::QevService::CanonicalRootCache roots(testHome());
    const auto rows = QevService::rootHealth(config, reviews, defaults, roots);
    ASSERT_EQ(rows.size(), 7u);

    // The first and last rows are equal, because "~/full/" resolves to the same root. Full's
    // newest review is b at minute 3, which is complete, so the last field is true.
    qevkit::QevRootHealth expectFull{full, true, true, true, false, 2, 2, std::nullopt, true};
    EXPECT_EQ(rows[0], expectFull);
    EXPECT_EQ(rows[6], expectFull);
    EXPECT_EQ(rows[0].label(), "ready · 2 reviews");
    EXPECT_EQ(rows[1], (qevkit::QevRootHealth{bare, true, false, false, false, 0, 0, std::nullopt, std::nullopt}));
    EXPECT_EQ(rows[1].label(), "no .qev");
    EXPECT_EQ(rows[2].root, testHome() + "/gone");
    EXPECT_FALSE(rows[2].rootExists);
    EXPECT_EQ(rows[2].label(), "missing");
    EXPECT_EQ(rows[3], (qevkit::QevRootHealth{nostore, true, true, false, false, 0, 0, std::nullopt, std::nullopt}));
    EXPECT_TRUE(rows[4].disabled);
    EXPECT_EQ(rows[4].tone(), "alert");
    // Reviews d and e tie at minute 5 and d wins, so the newest for linked is d, which is
    // incomplete, and the last field is false.
    EXPECT_EQ(rows[5], (qevkit::QevRootHealth{
                           linked, true, true, false, false, std::nullopt, 2,
                           "not read — ~/linked/.qev/findings is a link, and links are never followed", false}));
    EXPECT_EQ(rows[5].label(), "findings not measured");
}

}  // namespace
