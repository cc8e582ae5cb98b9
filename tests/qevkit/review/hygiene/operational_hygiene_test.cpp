/*
 * Tests the operational hygiene passes on a repo's .qev folder: size-based rotation of the live
 * log into numbered copies, runOnce with its built-in limits, and archiving stale findings into
 * findings/archive, with an optional rule that keeps the newest records. Each case builds its own
 * repo under the test root and compares folders as name-to-content maps. Several cases put
 * symlinks in place to check that no pass reaches through one.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qevkit/review/hygiene/qev_operational_hygiene.h"
#include "support/test_env.h"

using namespace qevkit;
using testsupport::readFile;
using testsupport::writeFile;
namespace fs = std::filesystem;
namespace H = QevOperationalHygiene;

namespace {

// Case names are used as folder names, so each table row gets a fresh repo.
std::string makeRepo(const std::string& name) {
    const std::string root = testsupport::TestEnv::current().root + "/repos/" + name;
    fs::create_directories(root + "/.qev");
    return root;
}

void setModified(const std::string& path, TimePoint when) {
    // Splits the time since epoch into whole seconds and leftover nanoseconds; for example,
    // 1,500,000,000 ns gives {1, 500000000}. The same value is set as both access and modification
    // time, on the link itself when the path is one, and the call's result is not checked.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    const timespec t{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    const timespec times[2] = {t, t};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Every entry of a folder with its contents ("<dir>" for folders).
std::map<std::string, std::string> contents(const std::string& folder) {
    std::map<std::string, std::string> out;
    // A missing folder gives an empty map, so an archive that was never created compares equal to
    // an empty expected list.
    if (!fs::is_directory(folder)) return out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        // Links are tested first because is_directory follows them. Otherwise a link to a folder
        // would read as "<dir>" and a link to a file would be read through.
        if (entry.is_symlink())
            out[name] = "<link>";
        else if (entry.is_directory())
            out[name] = "<dir>";
        else
            out[name] = readFile(entry.path());
    }
    return out;
}

using Files = std::map<std::string, std::string>;

}  // namespace

// The limit is 10 bytes with 3 numbered copies. "below the limit" holds 9 bytes and stays; "at the
// limit" holds 10 and rotates, so reaching the limit itself triggers rotation. With .1 to .3 all
// taken, each copy moves up one, the old .3 is dropped and the live text becomes .1. When .1 is
// free it is filled without shifting .2. The crash rows start from half-finished states and end
// like a finished rotation.
TEST(OperationalHygiene, RotatesIntoTheFirstFreeNumberAndFinishesInterruptedRotations) {
    struct Case {
        const char* name;
        Files before;
        Files after;
    };
    const std::vector<Case> cases = {
        {"below the limit", {{"qev.log", "123456789"}}, {{"qev.log", "123456789"}}},
        {"at the limit", {{"qev.log", "0123456789"}}, {{"qev.log", ""}, {"qev.log.1", "0123456789"}}},
        {"all numbers taken",
         {{"qev.log", "live-live-live"}, {"qev.log.1", "one"}, {"qev.log.2", "two"}, {"qev.log.3", "three"}},
         {{"qev.log", ""}, {"qev.log.1", "live-live-live"}, {"qev.log.2", "one"}, {"qev.log.3", "two"}}},
        {"a gap is filled, not moved past",
         {{"qev.log", "live-live-live"}, {"qev.log.2", "two"}},
         {{"qev.log", ""}, {"qev.log.1", "live-live-live"}, {"qev.log.2", "two"}}},
        // What a crash after the first move of a full rotation leaves: the
        // oldest is gone, .2 is now .3. The next pass loses nothing more.
        {"crash between two moves",
         {{"qev.log", "live-live-live"}, {"qev.log.1", "one"}, {"qev.log.3", "two"}},
         {{"qev.log", ""}, {"qev.log.1", "live-live-live"}, {"qev.log.2", "one"}, {"qev.log.3", "two"}}},
        {"crash before the fresh log",
         {{"qev.log.1", "live-live-live"}, {"qev.log.2", "one"}, {"qev.log.3", "two"}},
         {{"qev.log", ""}, {"qev.log.1", "live-live-live"}, {"qev.log.2", "one"}, {"qev.log.3", "two"}}},
        {"nothing to rotate", {{"other.txt", "x"}}, {{"other.txt", "x"}}},
    };
    for (const auto& c : cases) {
        const std::string repo = makeRepo(c.name);
        const std::string logs = repo + "/.qev/logs";
        fs::create_directories(logs);
        for (const auto& [file, text] : c.before) writeFile(logs + "/" + file, text);
        // Arguments are the repo, the logs folder, the live file name, the byte limit and the
        // number of copies kept.
        H::rotateLog(repo, logs, "qev.log", 10, 3);
        EXPECT_EQ(contents(logs), c.after) << c.name;
        // Run again: a rotation that is done stays done.
        H::rotateLog(repo, logs, "qev.log", 10, 3);
        EXPECT_EQ(contents(logs), c.after) << c.name << " (again)";
    }
}

// The numbered names are non-empty folders, so no copy can be moved into place. The live log must
// keep its text and the blocking folders their contents.
TEST(OperationalHygiene, AFailedRotationLeavesTheLiveLogAsItIs) {
    const std::string repo = makeRepo("blocked");
    const std::string logs = repo + "/.qev/logs";
    // Rotated numbers that cannot be moved: folders that are not empty.
    for (int n = 1; n <= 3; ++n) writeFile(logs + "/qev.log." + std::to_string(n) + "/keep", "k");
    writeFile(logs + "/qev.log", "still being written");
    H::rotateLog(repo, logs, "qev.log", 10, 3);
    EXPECT_EQ(readFile(logs + "/qev.log"), "still being written");
    EXPECT_EQ(readFile(logs + "/qev.log.3/keep"), "k");
}

// runOnce uses a built-in limit: a log of exactly 1,000,000 bytes is rotated and one of 999,999 is
// not, and the .qev path is accepted with or without a trailing slash. The second half points the
// logs folder, the findings folder, the live log and the whole .qev folder at one outside folder
// through links, then checks that nothing there changes.
TEST(OperationalHygiene, RunOnceUsesTheRealLimitsAndNeverFollowsLinks) {
    ManualClock clock;
    const std::string exact = makeRepo("exact");
    writeFile(exact + "/.qev/logs/qev.log", std::string(1'000'000, 'x'));
    const std::string under = makeRepo("under");
    writeFile(under + "/.qev/logs/qev.log", std::string(999'999, 'x'));
    H::runOnce(exact + "/.qev", clock);
    H::runOnce(under + "/.qev/", clock);
    EXPECT_EQ(fs::file_size(exact + "/.qev/logs/qev.log"), 0u);
    EXPECT_EQ(fs::file_size(exact + "/.qev/logs/qev.log.1"), 1'000'000u);
    EXPECT_EQ(fs::file_size(under + "/.qev/logs/qev.log"), 999'999u);

    // A logs or findings folder that is a link, or a live log that is one: untouched.
    const std::string outside = testsupport::TestEnv::current().root + "/outside";
    writeFile(outside + "/logs/qev.log", std::string(1'000'000, 'x'));
    writeFile(outside + "/findings/old.json", "{}");
    // The outside finding is 90 days old, so a pass that followed the findings link would have a
    // stale file to archive.
    setModified(outside + "/findings/old.json", clock.now() - std::chrono::days(90));
    const std::string linked = makeRepo("linked");
    fs::create_directory_symlink(outside + "/logs", linked + "/.qev/logs");
    fs::create_directory_symlink(outside + "/findings", linked + "/.qev/findings");
    const std::string leaf = makeRepo("leaf-link");
    fs::create_directories(leaf + "/.qev/logs");
    fs::create_symlink(outside + "/logs/qev.log", leaf + "/.qev/logs/qev.log");
    const std::string qevLink = makeRepo("qev-link");
    fs::remove(qevLink + "/.qev");
    // Here .qev itself is the link, so the outside folder's logs and findings subfolders sit where
    // the repo's own would be.
    fs::create_directory_symlink(outside, qevLink + "/.qev");
    for (const auto& repo : {linked, leaf, qevLink}) H::runOnce(repo + "/.qev", clock);
    EXPECT_EQ(contents(outside + "/logs"), (Files{{"qev.log", std::string(1'000'000, 'x')}}));
    EXPECT_EQ(contents(outside + "/findings"), (Files{{"old.json", "{}"}}));
    // The live log link must remain a link rather than be replaced by a fresh file.
    EXPECT_TRUE(fs::is_symlink(leaf + "/.qev/logs/qev.log"));
}

// archiveStaleFindings takes a day count and a current time, and returns how many files it moved.
// A file exactly 30 days old stays, so only files older than the cut-off are stale. With retention
// on, "all stale" keeps qev_3 (newest, incomplete) and qev_2 (newest complete) while qev_1 and
// notes.json move, and readme.txt stays even though it is the oldest. A seed stays beside the
// newest complete record, same-time ties go to the later name, and unparseable text is not kept as
// a record.
TEST(OperationalHygiene, ArchivesStaleFilesButKeepsTheNewestRecords) {
    // A fixed instant, so ages do not depend on the wall clock.
    const TimePoint now{std::chrono::seconds{1'800'000'000}};
    const TimePoint cutoff = now - std::chrono::days(30);
    const std::string complete = R"({"panel":{"complete":true},"members":{"zizev":{"ran":true}}})";
    const std::string incomplete = R"({"panel":{"complete":false},"members":{"zizev":{"ran":true}}})";
    // A seed differs from the complete record only by its "model" field.
    const std::string seed = R"({"model":"seed","panel":{"complete":true},"members":{"zizev":{"ran":true}}})";
    struct File {
        std::string name, text;
        TimePoint modified;
    };
    struct Case {
        const char* name;
        std::vector<File> files;
        bool retain;
        std::vector<std::string> stay;   // in the findings folder
        std::vector<std::string> moved;  // into the archive
    };
    const auto old = [&](int days) { return now - std::chrono::days(days); };
    const std::vector<Case> cases = {
        {"all young",
         {{"qev_a.json", complete, old(29)}, {"notes.json", "{}", old(1)}},
         true,
         {"notes.json", "qev_a.json"},
         {}},
        {"exactly at the cut-off", {{"qev_a.json", complete, cutoff}}, false, {"qev_a.json"}, {}},
        {"all stale",
         {{"qev_1.json", complete, old(50)},
          {"qev_2.json", complete, old(45)},
          {"qev_3.json", incomplete, old(40)},
          {"notes.json", "{}", old(40)},
          {"readme.txt", "x", old(99)}},
         true,
         {"qev_2.json", "qev_3.json", "readme.txt"},
         {"notes.json", "qev_1.json"}},
        {"newest is a seed",
         {{"qev_s.json", seed, old(31)}, {"qev_c.json", complete, old(60)}, {"qev_o.json", complete, old(70)}},
         true,
         {"qev_c.json", "qev_s.json"},
         {"qev_o.json"}},
        {"same time: the later name is newer",
         {{"qev_a.json", complete, old(40)}, {"qev_b.json", complete, old(40)}},
         true,
         {"qev_b.json"},
         {"qev_a.json"}},
        {"unparseable newest",
         {{"qev_z.json", "not json", old(31)}, {"qev_y.json", complete, old(40)}},
         true,
         {"qev_y.json"},
         {"qev_z.json"}},
        {"retention off",
         {{"qev_a.json", complete, old(40)}, {"qev_b.json", complete, old(41)}},
         false,
         {},
         {"qev_a.json", "qev_b.json"}},
    };
    for (const auto& c : cases) {
        const std::string repo = makeRepo(c.name);
        const std::string findings = repo + "/.qev/findings";
        fs::create_directories(findings);
        for (const auto& f : c.files) {
            writeFile(findings + "/" + f.name, f.text);
            setModified(findings + "/" + f.name, f.modified);
        }
        const int moved = H::archiveStaleFindings(repo, findings, 30, now, c.retain);
        EXPECT_EQ(moved, static_cast<int>(c.moved.size())) << c.name;
        std::vector<std::string> stay;
        // The archive folder lives inside findings, so it is dropped from the list of files that
        // stayed.
        for (const auto& [name, _] : contents(findings))
            if (name != "archive") stay.push_back(name);
        EXPECT_EQ(stay, c.stay) << c.name;
        std::vector<std::string> archived;
        // contents returns a sorted map, which is why each expected list is written in name order.
        for (const auto& [name, _] : contents(findings + "/archive")) archived.push_back(name);
        EXPECT_EQ(archived, c.moved) << c.name;
        // Nothing is lost: every file is in one of the two places, whole.
        for (const auto& f : c.files) {
            const std::string here = findings + "/" + f.name;
            // A file counts as kept if it is still in findings; otherwise its text must be found
            // whole in the archive.
            EXPECT_EQ(readFile(fs::exists(here) ? here : findings + "/archive/" + f.name), f.text) << c.name;
        }
    }
}

// A stale file replaces a same-named file already in the archive, and a folder whose name ends in
// .json is never moved. An archive that is a link receives nothing. The event bus hook runs the
// same archiving pass.
TEST(OperationalHygiene, ArchiveFolderReplacesSameNamesAndIsNeverALink) {
    const TimePoint now{std::chrono::seconds{1'800'000'000}};
    const std::string repo = makeRepo("archive");
    const std::string findings = repo + "/.qev/findings";
    writeFile(findings + "/archive/qev_old.json", "earlier copy");
    writeFile(findings + "/qev_old.json", "current copy");
    fs::create_directories(findings + "/sub.json");
    for (const auto& p : {findings + "/qev_old.json", findings + "/sub.json"})
        setModified(p, now - std::chrono::days(60));
    // Only qev_old.json counts: the 60-day-old sub.json folder is not moved.
    EXPECT_EQ(H::archiveStaleFindings(repo, findings, 30, now, false), 1);
    EXPECT_EQ(readFile(findings + "/archive/qev_old.json"), "current copy");
    EXPECT_TRUE(fs::is_directory(findings + "/sub.json"));  // a folder is never moved

    // An archive that is a link: nothing is moved through it.
    const std::string other = makeRepo("archive-link");
    const std::string otherFindings = other + "/.qev/findings";
    const std::string outside = testsupport::TestEnv::current().root + "/elsewhere";
    fs::create_directories(outside);
    writeFile(otherFindings + "/qev_x.json", "x");
    setModified(otherFindings + "/qev_x.json", now - std::chrono::days(60));
    fs::create_directory_symlink(outside, otherFindings + "/archive");
    // Returns 0 and leaves qev_x.json in place, so the linked archive stays empty.
    EXPECT_EQ(H::archiveStaleFindings(other, otherFindings, 30, now, false), 0);
    EXPECT_EQ(readFile(otherFindings + "/qev_x.json"), "x");
    EXPECT_TRUE(fs::is_empty(outside));

    // The event bus's hook runs the same pass.
    auto clock = std::make_shared<ManualClock>(now);
    // The clock was set to the fixed now, so qev_new at 45 days old is stale for the hook's pass.
    writeFile(findings + "/qev_new.json", "later");
    setModified(findings + "/qev_new.json", now - std::chrono::days(45));
    // The hook is called with the repo's .qev folder and reaches the findings folder from there.
    H::eventBusHook(clock)(repo + "/.qev");
    EXPECT_EQ(readFile(findings + "/archive/qev_new.json"), "later");
}
