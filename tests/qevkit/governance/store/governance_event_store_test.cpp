/*
 * Tests the file-backed governance event store. Each appended event becomes one file named
 * event-<id>.json that holds exactly the codec's stored bytes. An append for an existing ID
 * decodes the file on disk and compares it with the event. A corrupt or tampered file is refused
 * and left untouched. The tests use fork, pipes, chmod and SIGKILL to show that a read-only
 * folder, two racing processes and a killed writer leave only complete event files or .event-*.tmp
 * temporaries.
 */
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "qevkit/governance/store/governance_event_store.h"
#include "support/governance/governance_fixture.h"
#include "support/test_env.h"

namespace {

using qevkit::GovernanceEventAppendResult;
using qevkit::GovernanceEventCodec;
using qevkit::GovernanceEventStore;
using qevkit::GovernanceEventStoreError;

// Every test uses the same folder under the per-test environment root. The first test expects it
// to hold nothing but its own event.
std::string storeFolderForTest() { return testsupport::TestEnv::current().root + "/support/governance-events-v2"; }

// Names are sorted so that comparisons do not depend on directory order.
std::vector<std::string> namesInStoreFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

qevkit::GovernanceResult<qevkit::GovernanceEvent> readBackForStoreTest(const std::string& file) {
    auto read = GovernanceEventCodec::decode(testsupport::readFile(file));
    // The cause of a decode failure is dropped here because the case only needs an event. The
    // loop's ASSERT on c.event catches a failure.
    if (!read) return std::unexpected(qevkit::GovernanceEventError{});
    return std::move(*read);
}

TEST(GovernanceEventStoreTest, AppendsOneFileOfCanonicalBytesAndComparesRepeats) {
    auto store = GovernanceEventStore::open(storeFolderForTest());
    ASSERT_TRUE(store);
    const auto event = governancetest::make();
    ASSERT_TRUE(event);
    const auto first = (*store)->append(*event);
    ASSERT_TRUE(first) << first.error().message();
    EXPECT_EQ(first->kind, GovernanceEventAppendResult::Kind::stored);
    // The file name is "event-" plus the event ID plus ".json".
    const std::string file = storeFolderForTest() + "/event-qev-lifecycle-F12-created-acknowledged.json";
    EXPECT_EQ(namesInStoreFolder(storeFolderForTest()),
              std::vector<std::string>{"event-qev-lifecycle-F12-created-acknowledged.json"});
    EXPECT_EQ(testsupport::readFile(file), GovernanceEventCodec::encode(*event));

    struct Case {
        const char* what;
        qevkit::GovernanceResult<qevkit::GovernanceEvent> event;
        std::optional<GovernanceEventAppendResult::Kind> result;
        std::string message;
    };
    // The in-memory event carries a sub-second fraction that its file lacks, yet it counts as
    // alreadyStored. The same ID with a different time is refused. After every case the file still
    // holds the first event's bytes.
    const Case cases[] = {
        {"the same event in memory, fraction and all", governancetest::make(),
         GovernanceEventAppendResult::Kind::alreadyStored, ""},
        {"the event read back from its file",
         readBackForStoreTest(file),
         GovernanceEventAppendResult::Kind::alreadyStored, ""},
        {"the same transition a minute later",
         governancetest::make("qev-lifecycle-F12-created-acknowledged", governancetest::march7(60'000)), std::nullopt,
         "Event ID 'qev-lifecycle-F12-created-acknowledged' already exists with different content."},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.event) << c.what;
        const auto appended = (*store)->append(*c.event);
        if (c.result) {
            ASSERT_TRUE(appended) << c.what << ": " << appended.error().message();
            EXPECT_EQ(appended->kind, *c.result) << c.what;
        } else {
            ASSERT_FALSE(appended) << c.what;
            EXPECT_EQ(appended.error().message(), c.message);
        }
        EXPECT_EQ(testsupport::readFile(file), GovernanceEventCodec::encode(*event)) << c.what;
    }
}

TEST(GovernanceEventStoreTest, RefusesWhatItCannotTrust) {
    const std::string folder = storeFolderForTest();
    auto store = GovernanceEventStore::open(folder);
    ASSERT_TRUE(store);
    const auto event = governancetest::make("e1");
    ASSERT_TRUE(event);
    const std::string file = folder + "/event-e1.json";

    // Not JSON, and a digest that no longer matches: refused, left as it is.
    nlohmann::json tampered = nlohmann::json::parse(GovernanceEventCodec::encode(*event));
    tampered["createdAt"] = "2025-03-07T09:05:01Z";
    // Unparsable text and a digest mismatch both report corruptEvent with the file path, and the
    // store leaves the bytes as they were.
    for (const std::string& bytes : {std::string("{not json"), tampered.dump()}) {
        testsupport::writeFile(file, bytes);
        const auto appended = (*store)->append(*event);
        ASSERT_FALSE(appended);
        EXPECT_EQ(appended.error().kind, GovernanceEventStoreError::Kind::corruptEvent);
        EXPECT_TRUE(appended.error().message().starts_with("Corrupt governance event at " + file + ": "));
        EXPECT_EQ(testsupport::readFile(file), bytes);
    }
    // The file still holds the tampered JSON from the last loop step, so the message carries the
    // codec's integrity mismatch text.
    EXPECT_NE((*store)->append(*event).error().message().find("integrity mismatch"), std::string::npos);

    // A file where the folder should be.
    const std::string blocked = testsupport::TestEnv::current().root + "/blocked";
    testsupport::writeFile(blocked, "x");
    const auto notAFolder = GovernanceEventStore::open(blocked);
    ASSERT_FALSE(notAFolder);
    EXPECT_TRUE(notAFolder.error().message().starts_with("Cannot open governance event directory " + blocked + ": "));
    // An existing folder opens and nothing in it changes.
    const auto before = namesInStoreFolder(folder);
    // Opening an existing folder again creates no files in it.
    EXPECT_TRUE(GovernanceEventStore::open(folder));
    EXPECT_EQ(namesInStoreFolder(folder), before);
}

TEST(GovernanceEventStoreTest, AReadOnlyFolderFailsNewEventsAndLeavesNoTemporary) {
    // Root ignores the permission bits, so the refusal this test waits for would never happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const std::string folder = storeFolderForTest();
    auto store = GovernanceEventStore::open(folder);
    ASSERT_TRUE(store);
    ASSERT_TRUE((*store)->append(*governancetest::make("e1")));
    ::chmod(folder.c_str(), 0500);
    const auto refused = (*store)->append(*governancetest::make("e2"));
    const auto repeated = (*store)->append(*governancetest::make("e1"));
    ::chmod(folder.c_str(), 0700);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().message().starts_with("Cannot atomically store governance event at " + folder +
                                                      "/event-e2.json: "));
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->kind, GovernanceEventAppendResult::Kind::alreadyStored);
    // The failed e2 append left no temporary file behind.
    EXPECT_EQ(namesInStoreFolder(folder), std::vector<std::string>{"event-e1.json"});
}

TEST(GovernanceEventStoreTest, TwoProcessesAppendingOneEventLeaveOneFile) {
    const std::string folder = storeFolderForTest();
    ASSERT_TRUE(GovernanceEventStore::open(folder));
    // The pipe is a start gate. Each child blocks in read until the parent closes the last write
    // end; read then returns end of file and both children go at once.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    pid_t children[2];
    for (pid_t& child : children) {
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(gate[1]);
            // End of file only arrives once every write end is closed, which is why each child
            // first drops its own inherited copy.
            char go = 0;
            (void)::read(gate[0], &go, 1);
            auto store = GovernanceEventStore::open(folder);
            // Exit codes 8 and 9 mean the open or the append failed. 10 means stored and 11 means
            // alreadyStored.
            if (!store) ::_exit(8);
            const auto appended = (*store)->append(*governancetest::make());
            if (!appended) ::_exit(9);
            ::_exit(appended->kind == GovernanceEventAppendResult::Kind::stored ? 10 : 11);
        }
    }
    ::close(gate[0]);
    ::close(gate[1]);  // both children start at once
    std::vector<int> codes;
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        codes.push_back(WEXITSTATUS(status));
    }
    std::sort(codes.begin(), codes.end());
    // Sorted codes of exactly {10, 11} mean that one process stored the event and the other found
    // it already there.
    EXPECT_EQ(codes, (std::vector<int>{10, 11}));
    EXPECT_EQ(namesInStoreFolder(folder),
              std::vector<std::string>{"event-qev-lifecycle-F12-created-acknowledged.json"});
}

TEST(GovernanceEventStoreTest, AKillDuringAppendsLeavesNoPartialEventFile) {
    const std::string folder = storeFolderForTest();
    ASSERT_TRUE(GovernanceEventStore::open(folder));
    // The child says when its first event is on disk, so the kill falls
    // among appends however slowly a loaded machine starts it.
    int ready[2];
    // The child writes one byte after its first append, so the parent's blocking read waits until
    // at least e0 is on disk.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        auto store = GovernanceEventStore::open(folder);
        // The child appends e0, e1, and so on without end until it is killed, ignoring results.
        for (int i = 0;; ++i) {
            (void)(*store)->append(*governancetest::make("e" + std::to_string(i)));
            if (i == 0) {
                (void)!::write(ready[1], "1", 1);
                ::close(ready[1]);
            }
        }
    }
    ::close(ready[1]);
    char beat = 0;
    ASSERT_EQ(::read(ready[0], &beat, 1), 1);
    ::close(ready[0]);
    // The 50 ms lets more appends run, so the kill is likely to land in the middle of one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    int events = 0;
    // Any name not starting with "event-" must be a leftover .event-*.tmp temporary. Every event-
    // file must decode and verify, so no partly written file ever appears under its final name.
    for (const auto& name : namesInStoreFolder(folder)) {
        if (!name.starts_with("event-")) {
            EXPECT_TRUE(name.starts_with(".event-") && name.ends_with(".tmp")) << name;
            continue;
        }
        ++events;
        const auto read = GovernanceEventCodec::decode(testsupport::readFile(folder + "/" + name));
        EXPECT_TRUE(read) << name << ": " << read.error().message();
    }
    // e0 was on disk before the parent was signalled, so at least one event file exists.
    EXPECT_GT(events, 0);
}

}  // namespace
