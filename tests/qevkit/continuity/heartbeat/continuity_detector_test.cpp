// The launch verdict from the heartbeat file and the machine, with the
// machine's answers injected; the file itself is real.
#include "qevkit/continuity/heartbeat/continuity_detector.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "qevkit/continuity/continuity_test_paths.h"
#include "qevkit/foundation/core/defaults.h"
#include "support/test_env.h"

using qevkit::ContinuityDetector;
using qevkit::ContinuityHeartbeat;
using qevkit::ContinuityVerdict;
using qevkit::LaunchProbes;
using qevkit::TimePoint;
using namespace std::chrono_literals;
using continuitytest::continuityRoot;

namespace {

const TimePoint kBoot{std::chrono::seconds{1'700'000'000}};
const TimePoint kDetectorNow = kBoot + 10h;

// A machine that booted at kBoot with boot id "boot-a", where pid 4242 runs
// and started at tick 777.
struct Machine {
    std::optional<TimePoint> boot = kBoot;
    std::optional<std::string> bootId = "boot-a";
    std::set<std::int32_t> alive{4242};
    std::map<std::int32_t, std::uint64_t> ticks{{4242, 777}, {99, 5}};
    LaunchProbes probes() const {
        LaunchProbes p;
        p.bootTime = [b = boot] { return b; };
        p.bootId = [id = bootId] { return id; };
        p.presence = [a = alive](std::int32_t pid) {
            return a.contains(pid) ? LaunchProbes::Presence::alive : LaunchProbes::Presence::gone;
        };
        p.startTicks = [t = ticks](std::int32_t pid) -> std::optional<std::uint64_t> {
            auto it = t.find(pid);
            if (it == t.end()) return std::nullopt;
            return it->second;
        };
        p.ownPid = [] { return 99; };
        return p;
    }
};

ContinuityHeartbeat beat(TimePoint written, std::int32_t pid = 4242, bool clean = false) {
    return {kBoot, pid, written, clean, std::uint64_t{777}, std::string("boot-a")};
}

ContinuityVerdict settleWith(const ContinuityHeartbeat& h, const Machine& m = {}, TimePoint now = kDetectorNow) {
    ContinuityDetector::HeartbeatRead read{ContinuityDetector::HeartbeatReadKind::heartbeat, h};
    return ContinuityDetector::settle(false, read, m.boot, now, m.probes());
}

}  // namespace

TEST(ContinuityDetector, VerdictsFromTheBeatAndTheMachine) {
    const TimePoint recent = kDetectorNow - 60s;
    Machine reused;  // pid 4242 alive again, but another process
    reused.ticks[4242] = 9999;
    Machine rebooted;  // boot times agree, the boot id does not
    rebooted.bootId = "boot-b";
    Machine noBootTime;
    noBootTime.boot = std::nullopt;
    Machine noTicks;  // start time unreadable: the pid test alone decides
    noTicks.ticks.clear();
    ContinuityHeartbeat otherUsersBeat = beat(recent);
    ContinuityHeartbeat oldBeatFormat = beat(recent);
    oldBeatFormat.startTicks.reset();
    oldBeatFormat.bootId.reset();
    ContinuityHeartbeat bootFar = beat(recent);
    bootFar.kernBoottime = kBoot - 301s;
    ContinuityHeartbeat bootNear = beat(recent);
    bootNear.kernBoottime = kBoot - 300s;

    struct Case {
        const char* name;
        ContinuityHeartbeat h;
        Machine m;
        ContinuityVerdict expected;
    } cases[] = {
        {"clean quit, whatever the boot says", beat(kBoot - 5h, 1, true), rebooted, ContinuityVerdict::none()},
        {"same process still running", beat(recent), {}, ContinuityVerdict::none()},
        {"process of another user", otherUsersBeat, {}, ContinuityVerdict::none()},
        {"pid reused by another process", beat(recent), reused, ContinuityVerdict::vantorelDied(recent)},
        {"pid gone", beat(recent, 5150), {}, ContinuityVerdict::vantorelDied(recent)},
        {"other boot id", beat(recent), rebooted, ContinuityVerdict::reboot(kBoot, recent)},
        {"boot 301 s away", bootFar, {}, ContinuityVerdict::reboot(kBoot, recent)},
        {"boot 300 s away", bootNear, {}, ContinuityVerdict::none()},
        {"boot later than the beat", beat(kBoot - 1s), {}, ContinuityVerdict::reboot(kBoot, kBoot - 1s)},
        {"beat 90 s old", beat(kDetectorNow - 90s), {}, ContinuityVerdict::none()},
        {"beat 91 s old", beat(kDetectorNow - 91s), {}, ContinuityVerdict::vantorelDied(kDetectorNow - 91s)},
        {"pid 0", beat(recent, 0), {}, ContinuityVerdict::vantorelDied(recent)},
        {"no boot time", beat(recent), noBootTime, ContinuityVerdict::vantorelDied(recent)},
        {"start ticks unreadable", beat(recent), noTicks, ContinuityVerdict::none()},
        {"beat without the process keys", oldBeatFormat, reused, ContinuityVerdict::none()},
    };
    for (const Case& c : cases) EXPECT_EQ(settleWith(c.h, c.m), c.expected) << c.name;
}

TEST(ContinuityDetector, FilesThatCannotBeReadGiveUnmeasured) {
    namespace fs = std::filesystem;
    const std::string file = continuityRoot() + "/heartbeat.json";
    auto verdictOf = [&](auto prepare) {
        fs::remove_all(continuityRoot());
        fs::create_directories(continuityRoot());
        prepare();
        qevkit::InMemoryDefaults defaults;
        qevkit::ManualClock clock(kDetectorNow);
        ContinuityDetector detector(continuityRoot(), defaults, clock, Machine{}.probes());
        return detector.launch();
    };
    EXPECT_EQ(verdictOf([] {}), ContinuityVerdict::none());
    EXPECT_EQ(verdictOf([&] { testsupport::writeFile(file, std::string(4097, ' ')); }),
              ContinuityVerdict::unmeasured());
    EXPECT_EQ(verdictOf([&] {
                  testsupport::writeFile(continuityRoot() + "/elsewhere.json", beat(kDetectorNow, 4242, true).encode());
                  fs::create_symlink(continuityRoot() + "/elsewhere.json", file);
              }),
              ContinuityVerdict::unmeasured());
    EXPECT_EQ(verdictOf([&] { fs::create_directories(file); }), ContinuityVerdict::unmeasured());
    EXPECT_EQ(verdictOf([&] {
                  auto j = nlohmann::json::parse(beat(kDetectorNow).encode());
                  j.erase("vl_pid");
                  testsupport::writeFile(file, j.dump());
              }),
              ContinuityVerdict::unmeasured());
    EXPECT_EQ(verdictOf([&] { testsupport::writeFile(file, "{not json"); }), ContinuityVerdict::unmeasured());
}

TEST(ContinuityDetector, LaunchWritesTheFirstBeatAndQuitMarksItClean) {
    qevkit::InMemoryDefaults defaults;
    qevkit::ManualClock clock(kDetectorNow);
    ContinuityDetector detector(continuityRoot(), defaults, clock, Machine{}.probes());
    EXPECT_EQ(detector.launch(), ContinuityVerdict::none());

    const std::string file = continuityRoot() + "/heartbeat.json";
    const std::string text = testsupport::readFile(file);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_LT(text.find("\"boot_id\""), text.find("\"clean_quit\""));  // keys sorted
    auto first = ContinuityDetector::readHeartbeatOutcome(continuityRoot());
    ASSERT_EQ(first.kind, ContinuityDetector::HeartbeatReadKind::heartbeat);
    EXPECT_EQ(first.beat->vlPid, 99);
    EXPECT_FALSE(first.beat->cleanQuit);
    EXPECT_EQ(first.beat->writtenAt, kDetectorNow);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_FALSE(defaults.value(ContinuityDetector::BeatLedger::kKey).has_value());  // unchanged: no write

    clock.advance(30s);
    detector.beat();
    EXPECT_EQ(ContinuityDetector::readHeartbeatOutcome(continuityRoot()).beat->writtenAt, kDetectorNow + 30s);
    detector.markCleanQuit();
    EXPECT_TRUE(ContinuityDetector::readHeartbeatOutcome(continuityRoot()).beat->cleanQuit);

    // The next launch finds a clean quit.
    ContinuityDetector next(continuityRoot(), defaults, clock, Machine{}.probes());
    EXPECT_EQ(next.launch(), ContinuityVerdict::none());
}

TEST(ContinuityDetector, NoBootTimeWritesNothingAndTheNextLaunchCannotTell) {
    qevkit::InMemoryDefaults defaults;
    qevkit::ManualClock clock(kDetectorNow);
    Machine blind;
    blind.boot = std::nullopt;
    ContinuityDetector detector(continuityRoot(), defaults, clock, blind.probes());
    EXPECT_EQ(detector.launch(), ContinuityVerdict::none());
    EXPECT_FALSE(std::filesystem::exists(continuityRoot() + "/heartbeat.json"));
    EXPECT_EQ(defaults.boolean(ContinuityDetector::BeatLedger::kKey), true);

    // Even a clean-quit file does not count while the flag says a beat was lost.
    ASSERT_TRUE(ContinuityDetector::writeHeartbeat(beat(kDetectorNow, 4242, true), continuityRoot()));
    ContinuityDetector next(continuityRoot(), defaults, clock, Machine{}.probes());
    EXPECT_EQ(next.launch(), ContinuityVerdict::unmeasured());
    EXPECT_EQ(defaults.boolean(ContinuityDetector::BeatLedger::kKey), false);  // this launch's beat was saved
}

TEST(ContinuityDetector, AFolderInPlaceOfTheRootRecordsTheLostBeat) {
    testsupport::writeFile(continuityRoot(), "a file where the folder goes");
    qevkit::InMemoryDefaults defaults;
    qevkit::ManualClock clock(kDetectorNow);
    ContinuityDetector detector(continuityRoot(), defaults, clock, Machine{}.probes());
    detector.launch();
    EXPECT_EQ(defaults.boolean(ContinuityDetector::BeatLedger::kKey), true);
}

TEST(ContinuityDetector, SystemProbesSeeThisProcess) {
    const LaunchProbes probes = LaunchProbes::system();
    ASSERT_TRUE(probes.bootTime());
    EXPECT_LT(*probes.bootTime(), std::chrono::system_clock::now());
    EXPECT_TRUE(probes.bootId().has_value());
    EXPECT_EQ(probes.ownPid(), ::getpid());
    EXPECT_EQ(probes.presence(::getpid()), LaunchProbes::Presence::alive);
    EXPECT_EQ(probes.presence(0), LaunchProbes::Presence::gone);
    EXPECT_EQ(probes.startTicks(::getpid()), probes.startTicks(::getpid()));
    EXPECT_TRUE(probes.startTicks(::getpid()).has_value());
}
