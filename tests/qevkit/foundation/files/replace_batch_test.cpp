// Many replaces landing together: nothing of a file shows before the
// commit, each target is old or new and whole after it, and a failure
// leaves no temporary file behind.
#include "qevkit/foundation/files/replace_batch.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "file_test_support.h"
#include "qevkit/foundation/files/writes_under_way.h"
#include "support/test_env.h"

using namespace qevkit;
using namespace filetest;
using Kind = OnboardingFileIO::Failure::Kind;
using Batch = OnboardingFileIO::ReplaceBatch;

namespace {

// Returns the folder descriptor that stage takes as a target's folder; O_DIRECTORY makes the open
// fail on anything that is not a folder.
UniqueFd openFolder(const std::string& path) {
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Any name starting with a dot counts as a leftover temporary, so these tests put no dot-named
// files of their own in the two folders.
bool anyTemporaryIn(const std::string& folder) {
    const auto names = entriesOf(folder);
    return std::ranges::any_of(names, [](const std::string& n) { return n.starts_with("."); });
}

// Two folders with an old file each.
struct TwoFolders {
    // Both folders sit under one batch folder, so the destructor can clear them in a single call.
    std::string a = root() + "/batch/a";
    std::string b = root() + "/batch/b";
    UniqueFd fa, fb;
    TwoFolders() {
        makeFolder(a, 0700);
        makeFolder(b, 0700);
        testsupport::writeFile(a + "/one.md", "old one");
        testsupport::writeFile(b + "/two.md", "old two");
        // The folders are opened only after their old files exist, and the descriptors are what
        // each stage call writes through.
        fa = openFolder(a);
        fb = openFolder(b);
    }
    // Removing the whole tree lets a loop build fresh folders on each pass without old results
    // leaking into the next one.
    ~TwoFolders() { fs::remove_all(root() + "/batch"); }
};

}  // namespace

TEST(ReplaceBatch, NothingShowsBeforeTheCommitAndEveryFileIsWholeAfter) {
    TwoFolders f;
    Batch batch;
    const std::string big(200'000, 'x');
    ASSERT_TRUE(batch.stage("new one", "one.md", f.fa.get(), 0600));
    ASSERT_TRUE(batch.stage(big, "big.md", f.fa.get(), 0640));
    ASSERT_TRUE(batch.stage("new two", "two.md", f.fb.get(), 0600));
    // The callers' descriptors may go before the commit.
    f.fa.reset();
    f.fb.reset();
    EXPECT_EQ(batch.size(), 3u);
    EXPECT_EQ(testsupport::readFile(f.a + "/one.md"), "old one");
    EXPECT_EQ(testsupport::readFile(f.b + "/two.md"), "old two");
    // A target that did not exist before appears only at the commit, just as a replaced one
    // changes only then.
    EXPECT_FALSE(fs::exists(f.a + "/big.md"));

    ASSERT_TRUE(batch.commit());
    // A commit empties the batch, which is why the second commit below has nothing to do.
    EXPECT_EQ(batch.size(), 0u);
    EXPECT_EQ(testsupport::readFile(f.a + "/one.md"), "new one");
    EXPECT_EQ(testsupport::readFile(f.a + "/big.md"), big);
    EXPECT_EQ(testsupport::readFile(f.b + "/two.md"), "new two");
    // Each landed file takes the mode passed to stage for it: 0600 for one.md, 0640 for big.md.
    EXPECT_EQ(modeOf(f.a + "/one.md"), 0600u);
    EXPECT_EQ(modeOf(f.a + "/big.md"), 0640u);
    EXPECT_FALSE(anyTemporaryIn(f.a));
    EXPECT_FALSE(anyTemporaryIn(f.b));
    // An empty batch commits nothing and succeeds.
    EXPECT_TRUE(batch.commit());
}

TEST(ReplaceBatch, ABatchDroppedUncommittedLeavesTheTargetsAsTheyWere) {
    TwoFolders f;
    {
        // The batch goes out of scope without a commit, so only its destructor decides what is
        // left behind.
        Batch batch;
        ASSERT_TRUE(batch.stage("new one", "one.md", f.fa.get(), 0600));
        ASSERT_TRUE(batch.stage("new two", "two.md", f.fb.get(), 0600));
    }
    EXPECT_EQ(testsupport::readFile(f.a + "/one.md"), "old one");
    EXPECT_EQ(testsupport::readFile(f.b + "/two.md"), "old two");
    EXPECT_FALSE(anyTemporaryIn(f.a));
    EXPECT_FALSE(anyTemporaryIn(f.b));
}

// A target that cannot be replaced (a folder with something in it): a
// required one stops the files staged after it, those before stay; a
// best-effort one is left out alone.
TEST(ReplaceBatch, AFileThatCannotLandStopsTheRestOnlyWhenRequired) {
    // Each pass builds its own TwoFolders, whose destructor clears the previous pass's batch
    // folder.
    for (const Batch::Landing landing : {Batch::Landing::required, Batch::Landing::bestEffort}) {
        SCOPED_TRACE(landing == Batch::Landing::required ? "required" : "best effort");
        TwoFolders f;
        // Writing taken/inside makes taken a folder with something in it, so a rename onto it
        // fails.
        testsupport::writeFile(f.a + "/taken/inside", "kept");
        Batch batch;
        ASSERT_TRUE(batch.stage("new one", "one.md", f.fa.get(), 0600));
        // Staged between one.md and two.md, so the order of staging decides which files land
        // before the failure.
        ASSERT_TRUE(batch.stage("never", "taken", f.fa.get(), 0600, landing));
        ASSERT_TRUE(batch.stage("new two", "two.md", f.fb.get(), 0600));
        const auto landed = batch.commit();
        EXPECT_EQ(testsupport::readFile(f.a + "/one.md"), "new one");
        EXPECT_EQ(testsupport::readFile(f.a + "/taken/inside"), "kept");
        if (landing == Batch::Landing::required) {
            // When the file is required, the commit reports a rename failure and two.md, staged
            // after it, keeps its old bytes.
            ASSERT_FALSE(landed);
            EXPECT_EQ(landed.error().kind, Kind::rename);
            EXPECT_EQ(testsupport::readFile(f.b + "/two.md"), "old two");
        } else {
            EXPECT_TRUE(landed);
            EXPECT_EQ(testsupport::readFile(f.b + "/two.md"), "new two");
        }
        // Whichever way the commit ends, the batch is emptied and no temporary file is left in
        // either folder.
        EXPECT_EQ(batch.size(), 0u);
        EXPECT_FALSE(anyTemporaryIn(f.a));
        EXPECT_FALSE(anyTemporaryIn(f.b));
    }
}

TEST(ReplaceBatch, AStageThatFailsLeavesNothingAndTheRestStillLands) {
    TwoFolders f;
    Batch batch;
    // Each of these names is refused before anything is written: empty, a dot entry, or a name
    // holding a slash, each with Failure{open, EINVAL}.
    for (const std::string name : {"", ".", "..", "a/b"}) {
        const auto staged = batch.stage("x", name, f.fa.get(), 0600);
        ASSERT_FALSE(staged) << name;
        EXPECT_EQ(staged.error(), (OnboardingFileIO::Failure{Kind::open, EINVAL}));
    }
    // A closed descriptor fails as an open failure; only the kind is checked here, not the error
    // number.
    const auto closed = batch.stage("x", "one.md", -1, 0600);
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error().kind, Kind::open);
    ASSERT_TRUE(batch.stage("new two", "two.md", f.fb.get(), 0600));
    // Failed stages add nothing, so only two.md is counted.
    EXPECT_EQ(batch.size(), 1u);
    ASSERT_TRUE(batch.commit());
    // one.md stays old because none of its stages succeeded.
    EXPECT_EQ(testsupport::readFile(f.a + "/one.md"), "old one");
    EXPECT_EQ(testsupport::readFile(f.b + "/two.md"), "new two");
    EXPECT_FALSE(anyTemporaryIn(f.a));
}

// A writer killed between staging and landing leaves its targets old and
// whole.
TEST(ReplaceBatch, AWriterKilledBeforeTheCommitLeavesTheOldFilesWhole) {
    TwoFolders f;
    int ready[2];
    // The pipe lets the parent wait until the child has staged both files before it kills the
    // child.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        Batch batch;
        (void)batch.stage("new one", "one.md", f.fa.get(), 0600);
        (void)batch.stage("new two", "two.md", f.fb.get(), 0600);
        (void)::write(ready[1], "s", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    // This read blocks until the child writes its byte, so the kill always comes after both
    // stages.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(testsupport::readFile(f.a + "/one.md"), "old one");
    EXPECT_EQ(testsupport::readFile(f.b + "/two.md"), "old two");
    // A SIGKILL runs no cleanup, so a dot-named temporary stays in a while both targets keep their
    // old bytes.
    EXPECT_TRUE(anyTemporaryIn(f.a));
}

// The end of the process waits for writes under way: a batch counts as one
// from its first staged file until it has landed, failed or been dropped.
TEST(ReplaceBatch, IsAWriteUnderWayFromItsFirstStagedFileUntilItEnds) {
    using Clock = std::chrono::steady_clock;
    // With a deadline of now the call does not wait; it gives true only when no write is under
    // way.
    auto noneUnderWay = [] { return WritesUnderWay::waitForNone(Clock::now()); };
    TwoFolders f;
    struct End {
        const char* name;
        std::function<void(Batch&)> end;
        // Tells whether the write has ended once end returns, before the batch's destructor runs.
        bool endedBeforeDropped;
    };
    for (const End& c :
         {End{"committed", [](Batch& b) { ASSERT_TRUE(b.commit()); }, true}, End{"dropped", [](Batch&) {}, false}}) {
        SCOPED_TRACE(c.name);
        {
            Batch batch;
            EXPECT_TRUE(noneUnderWay());
            ASSERT_TRUE(batch.stage("new one", "one.md", f.fa.get(), 0600));
            EXPECT_FALSE(noneUnderWay());
            c.end(batch);
            EXPECT_EQ(noneUnderWay(), c.endedBeforeDropped);
        }
        EXPECT_TRUE(noneUnderWay());
    }
    // A wait with time left ends when the write ends.
    auto batch = std::make_unique<Batch>();
    // The batch lives on the heap so that the thread below can commit the same object.
    ASSERT_TRUE(batch->stage("new two", "two.md", f.fb.get(), 0600));
    // The commit comes about 100 ms later, so the wait below must return true when it lands
    // instead of running to its 30-second deadline.
    std::thread landing([&batch] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(batch->commit());
    });
    EXPECT_TRUE(WritesUnderWay::waitForNone(Clock::now() + std::chrono::seconds(30)));
    landing.join();
}
