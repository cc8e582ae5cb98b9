/*
 * Tests IvuHostSession, which decides whether this program hosts by keeping a lease file, through
 * explicit tick, releaseRequested and stop calls on a manual clock. Each SessionRig builds a
 * session over a lease in the test root's ivu folder. It counts the requests the session sends
 * asking another holder to let go, and records every role change the session reports. Tests then
 * check both the lease file on disk and the reported roles. writeHolder plants a lease owned by
 * the parent process to stand for a rival program.
 */
#include "ivukit/voice/host/ivu_host_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/test_env.h"

namespace {

using ivukit::IvuHostLease;
using ivukit::IvuHostSession;

struct SessionRig {
    std::string folder = testsupport::TestEnv::current().root + "/ivu";
    std::string file = folder + "/host.lease";
    // The manual clock starts at the current wall time cut to whole seconds, so stamps written
    // through writeHolder carry no fraction of a second.
    qevkit::ManualClock clock{std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now())};
    int requests = 0;
    // Every role the session reports, in order; tests compare it to see that a role is reported
    // only when it changes.
    std::vector<IvuHostSession::Role> changes;
    IvuHostSession session;

    // The lease carries this process's pid and the given bundle; the first lambda counts release
    // requests sent to a rival and the second records role changes.
    explicit SessionRig(const std::string& bundle)
        : session(
              IvuHostLease(folder, ::getpid(), bundle, nullptr, clock, 10), [this] { ++requests; }, clock,
              [this](const IvuHostSession::Role& role) { changes.push_back(role); }) {}

    // The parent's pid names a process other than this one, so the lease reads as held by another
    // program with the given bundle.
    void writeHolder(const std::string& bundle) {
        std::filesystem::create_directories(folder);
        testsupport::writeFile(file, IvuHostLease::Holder{::getppid(), bundle, clock.now()}.encoded());
    }
};

// Two ticks report hosting only once. When the file is deleted, the next tick writes it back
// without a second change. The console ignores a release request. stop removes its own file and
// reports not hosting with no holder.
TEST(IvuHostSession, TakesTheLeaseOnceAndKeepsItQuietly) {
    SessionRig rig(std::string(IvuHostLease::consoleBundleId));
    rig.session.tick();
    rig.session.tick();
    EXPECT_EQ(rig.changes, std::vector<IvuHostSession::Role>{IvuHostSession::Role::hostingRole()});
    std::filesystem::remove(rig.file);
    rig.session.tick();
    EXPECT_TRUE(std::filesystem::exists(rig.file));
    EXPECT_EQ(rig.changes.size(), 1u);
    rig.session.releaseRequested();  // the console never yields
    EXPECT_TRUE(rig.session.role().hosting);
    rig.session.stop();
    EXPECT_FALSE(std::filesystem::exists(rig.file));
    EXPECT_EQ(rig.session.role(), IvuHostSession::Role::notHosting(std::nullopt));
}

// Each case clears the folder and plants a rival lease before ticking. A non-console holder is
// asked once per tick, giving 2 after two ticks, while another console is never asked. Either way
// the session reports that holder, and stop leaves the rival's file in place.
TEST(IvuHostSession, TheConsoleAsksOthersToLetGoAtEveryTickButNeverAnotherConsole) {
    struct AskCase {
        const char* name;
        std::string holderBundle;
        int requestsAfterTwoTicks;
    };
    for (const AskCase& c : {AskCase{"pipeline", "com.marquent.qevpipeline", 2},
                             AskCase{"anotherConsole", std::string(IvuHostLease::consoleBundleId), 0}}) {
        SCOPED_TRACE(c.name);
        SessionRig rig(std::string(IvuHostLease::consoleBundleId));
        std::filesystem::remove_all(rig.folder);
        rig.writeHolder(c.holderBundle);
        rig.session.tick();
        rig.session.tick();
        EXPECT_EQ(rig.requests, c.requestsAfterTwoTicks);
        ASSERT_TRUE(rig.session.role().holder);
        EXPECT_EQ(rig.session.role().holder->bundleId, c.holderBundle);
        rig.session.stop();  // not hosting: the other's file stays
        EXPECT_TRUE(std::filesystem::exists(rig.file));
    }
}

// A non-console host deletes its file at once when asked to release. A tick 14 seconds later still
// stays out, and the tick at 14 + 1 = 15 seconds takes the lease again.
TEST(IvuHostSession, AnotherProgramYieldsWhenAskedAndStaysOutForFifteenSeconds) {
    SessionRig rig("com.marquent.qevpipeline");
    rig.session.tick();
    ASSERT_TRUE(rig.session.role().hosting);
    rig.session.releaseRequested();
    EXPECT_FALSE(std::filesystem::exists(rig.file));
    EXPECT_EQ(rig.session.role(), IvuHostSession::Role::notHosting(std::nullopt));
    rig.clock.advance(std::chrono::seconds(14));
    rig.session.tick();
    EXPECT_FALSE(std::filesystem::exists(rig.file));
    rig.clock.advance(std::chrono::seconds(1));
    rig.session.tick();
    EXPECT_TRUE(rig.session.role().hosting);
    // The file now names someone else: stopping deletes nothing.
    rig.writeHolder("com.marquent.qevpipeline");
    rig.session.stop();
    EXPECT_TRUE(std::filesystem::exists(rig.file));
    EXPECT_EQ(rig.session.role(), IvuHostSession::Role::notHosting(std::nullopt));
}

}  // namespace
