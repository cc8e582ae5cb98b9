/*
 * Drives the application updater end to end against a loopback HTTPS peer that serves a signed
 * feed and an archive, using a manual clock and scheduler and in-memory defaults. `UpdaterHome`
 * builds the install, peer, installer and updater. Its `publish` writes a feed dated relative to
 * the clock and signs both the archive and the feed with the install's key. The tests cover a full
 * check, stage and restart; a quit during staging; tampered and hostile archives; an install in
 * the wrong place; the rules for feed dates; scheduling; install on quit and its failure record;
 * and the classes and equality of statuses.
 */
#include <ctime>
#include <filesystem>
#include <mutex>

#include <gtest/gtest.h>

#include "../install/install_fixture.h"
#include "appupdate/updater/controller/app_updater.h"
#include "appupdate/updater/trust/feed_signature.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "support/appupdate/loopback_https.h"
#include "support/test_clock.h"

namespace {

using appupdate::AppUpdater;
using appupdate::CantCheck;
using appupdate::InstallRefusal;
using appupdate::UpdateStatus;
using CK = CantCheck::Kind;
using SK = UpdateStatus::Kind;
using std::chrono::seconds;

// Formats a time as an RFC 822 date in UTC, the form the feed's lastBuildDate carries; the Unix
// epoch, for example, gives "Thu, 01 Jan 1970 00:00:00 +0000".
std::string feedDateOf(qevkit::TimePoint when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    return text;
}

// An install of 1.0 (100) in ~/.local/opt, its update peer on loopback https
// and an updater over both, on a manual clock.
struct UpdaterHome {
    installtest::InstallHome install;
    testsupport::ThrowawayCa ca = testsupport::ThrowawayCa::makeIn(install.root);
    testsupport::LoopbackHttps peer{ca};
    std::mutex mutex;
    std::string feed;
    std::string archive;
    int downloads = 0;
    // Shared by the scheduler and the updater, so advancing it moves both.
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>(testsupport::kNow);
    qevkit::ManualScheduler scheduler{clock};
    qevkit::InMemoryDefaults defaults;
    // Trusts the throwaway CA, so downloads from the loopback peer verify.
    appupdate::UpdateTransport transport{{.caFile = ca.caFile}};
    std::unique_ptr<appupdate::UpdateInstaller> installer;
    std::unique_ptr<AppUpdater> updater;
    int runs = 0;

    explicit UpdaterHome(appupdate::UpdateInstaller::Config config = {}, const std::string& place = {})
        : install(place) {
        // Serves whatever `publish` last stored; the mutex guards it against the server's threads.
        peer.server.Get("/feed", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.set_content(feed, "application/rss+xml");
        });
        // Counts each archive fetch, so tests can prove a download did or did not happen.
        peer.server.Get("/Vantorel-2.0.tgz", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            ++downloads;
            res.set_content(archive, "application/gzip");
        });
        peer.start();
        // A config with an empty installedApp stands for the default, and the install's own config
        // is used; the wrong-place test passes a real one.
        installer =
            std::make_unique<appupdate::UpdateInstaller>(config.installedApp.empty() ? install.config() : config);
        remake();
    }

    // The bundle info the updater reads: a feed URL on the peer, the install's public key, the
    // build date that feed dates are judged against, and version 1.0 build 100.
    nlohmann::json info(const char* buildDate = "2027-01-01T00:00:00Z") const {
        return {{"SUFeedURL", peer.url("/feed")}, {"SUPublicEDKey", install.key.publicKeyBase64()},
                {"VLBuildDate", buildDate},       {"CFBundleShortVersionString", "1.0"},
                {"CFBundleVersion", "100"},       {"CFBundleName", "Vantorel"}};
    }

    // Drops the old updater before building a new one, so each call acts as a fresh launch over
    // the same defaults, installer and clock. A null json uses the default info; an empty object
    // is passed through as it is.
    void remake(nlohmann::json withInfo = nullptr) {
        updater.reset();
        AppUpdater::Environment env{
            withInfo.is_null() ? info() : withInfo,  &defaults, &transport, installer.get(), clock.get(), "2.36",
            install.root + "/cache/Vantorel/Updates"};
        // The runner counts each run in `runs` and does the work inline, so scheduled checks
        // finish before `advance` returns.
        updater = std::make_unique<AppUpdater>(std::move(env), scheduler, [this](std::function<void()> work) {
            ++runs;
            work();
        });
    }

    // Publishes a release (or other archive bytes) and a feed signed `signedAgo` before now.
    void publish(double signedAgo, const std::string& archiveBytes, const std::string& signatureOf = {},
                 const std::string& version = "2.0", const std::string& build = "200") {
        // A negative `signedAgo` dates the feed in the future; for example, -86400 gives a date a
        // day ahead of now.
        const auto when = clock->now() - std::chrono::duration_cast<qevkit::TimePoint::duration>(
                                             std::chrono::duration<double>(signedAgo));
        // The enclosure signature covers `signatureOf` when it is given, else the archive itself,
        // so a test can serve bytes whose signature belongs to other bytes.
        const std::string content =
            "<rss><channel><lastBuildDate>" + feedDateOf(when) + "</lastBuildDate><item><sparkle:shortVersionString>" +
            version + "</sparkle:shortVersionString><sparkle:version>" + build + "</sparkle:version><enclosure url=\"" +
            peer.url("/Vantorel-2.0.tgz") + "\" length=\"" + std::to_string(archiveBytes.size()) +
            "\" sparkle:edSignature=\"" + install.key.signBase64(signatureOf.empty() ? archiveBytes : signatureOf) +
            "\"/></item></channel></rss>\n";
        std::lock_guard lock(mutex);
        archive = archiveBytes;
        // The feed's own signature, over the whole content and its byte length, is appended after
        // that content.
        feed = content + appupdate::FeedSignature::line(install.key.signBase64(content), std::int64_t(content.size()));
    }

    std::string releaseBytes(const testsupport::TestRelease& release = {}) {
        return testsupport::readFile(install.tarballOf(release, "published.tgz"));
    }

    // True only when the updates cache exists and holds something; a missing folder counts as
    // empty.
    bool downloadsLeft() const {
        std::error_code ec;
        const std::string folder = install.root + "/cache/Vantorel/Updates";
        // The error_code overload keeps an unreadable folder from throwing.
        return std::filesystem::exists(folder) && !std::filesystem::is_empty(folder, ec);
    }
};

TEST(AppUpdater, ChecksStagesAndRestartsIntoTheUpdate) {
    UpdaterHome h;
    h.publish(3600, h.releaseBytes());
    h.updater->checkNow();
    const auto status = h.updater->status();
    // On failure, prints the cant-check reason kind to show why nothing was staged.
    ASSERT_EQ(status.kind, SK::ready) << int(status.reason ? status.reason->kind : CK::unreachable);
    EXPECT_EQ(status.version, "2.0");
    EXPECT_EQ(status.build, "200");
    EXPECT_GT(status.bytes, 0);
    // Ready means staged but not installed: the cache is already emptied and the old program is
    // still in place.
    EXPECT_FALSE(h.downloadsLeft());
    EXPECT_EQ(h.install.program(), "#!/bin/sh\necho old\n");
    // The last check is stored as seconds since the epoch, as a double.
    EXPECT_EQ(h.defaults.value("AppUpdate.lastCheck")->get<double>(),
              std::chrono::duration<double>(testsupport::kNow.time_since_epoch()).count());
    // A second check while ready makes no request.
    h.updater->checkNow();
    // One download in total: the second check fetched nothing.
    EXPECT_EQ(h.downloads, 1);
    // No refusal means the new program is in place and the versions it came from and went to are
    // recorded.
    EXPECT_EQ(h.updater->restartToUpdate(), std::nullopt);
    EXPECT_EQ(h.install.program(), "#!/bin/sh\necho new\n");
    EXPECT_EQ(h.install.strays(), 0);
    EXPECT_EQ(h.defaults.string("AppUpdate.updatedFrom"), "1.0");
    EXPECT_EQ(h.defaults.string("AppUpdate.updatedTo"), "2.0");
    EXPECT_EQ(h.updater->restartToUpdate(), std::nullopt);  // nothing staged any more
}

// The real installer, with a quit arriving as the staging begins.
struct QuitDuringStaging final : appupdate::UpdateInstalling {
    const appupdate::UpdateInstaller& real;
    AppUpdater* updater = nullptr;
    explicit QuitDuringStaging(const appupdate::UpdateInstaller& installer) : real(installer) {}
    std::optional<InstallRefusal> preflight() const override { return real.preflight(); }
    std::expected<appupdate::StagedUpdate, InstallRefusal> stage(const std::string& archive, const std::string& version,
                                                                 const std::string& build,
                                                                 std::stop_token stop) const override {
        // Cancels from inside staging, as a quit would arrive mid-update, before the real
        // installer stages.
        updater->cancel();
        return real.stage(archive, version, build, stop);
    }
    std::expected<void, InstallRefusal> install(const appupdate::StagedUpdate& staged) const override {
        return real.install(staged);
    }
    void discard(const appupdate::StagedUpdate& staged) const override { real.discard(staged); }
    // Reports no relaunch, so the test process is never replaced.
    bool relaunch() const override { return false; }
};

TEST(AppUpdater, AQuitDuringStagingLeavesNothingStagedOrReady) {
    UpdaterHome h;
    h.publish(3600, h.releaseBytes());
    QuitDuringStaging quitting(*h.installer);
    AppUpdater::Environment env{h.info(),
                                &h.defaults,
                                &h.transport,
                                &quitting,
                                h.clock.get(),
                                "2.36",
                                h.install.root + "/cache/Vantorel/Updates"};
    // The runner does the work inline, so `checkNow` returns only after the check is done.
    AppUpdater updater(std::move(env), h.scheduler, [](std::function<void()> work) { work(); });
    quitting.updater = &updater;
    updater.checkNow();
    // A cancelled staging shows as a failed download dated now, and nothing is left to install on
    // quit.
    EXPECT_EQ(updater.status(), UpdateStatus::cantCheck(CantCheck::of(CK::downloadFailed), testsupport::kNow));
    EXPECT_FALSE(updater.installIfReadyOnQuit());
    EXPECT_EQ(h.install.strays(), 0);
    EXPECT_FALSE(h.downloadsLeft());
    // A cancel is not recorded as a failed install.
    EXPECT_FALSE(h.defaults.value("AppUpdate.failedInstall"));
    EXPECT_EQ(h.install.program(), "#!/bin/sh\necho old\n");
}

TEST(AppUpdater, AFlippedArchiveByteIsNotOursAndNothingIsUnpacked) {
    UpdaterHome h;
    auto bytes = h.releaseBytes();
    const auto good = bytes;
    // Flips the lowest bit of the middle byte. The signature still covers the good bytes, so
    // verification refuses the archive as notOurs before anything is unpacked.
    bytes[bytes.size() / 2] ^= 0x01;
    h.publish(3600, bytes, good);
    h.updater->checkNow();
    EXPECT_EQ(h.updater->status(), UpdateStatus::cantCheck(CantCheck::of(CK::notOurs), testsupport::kNow));
    EXPECT_EQ(h.install.strays(), 0);
    EXPECT_FALSE(h.downloadsLeft());
}

TEST(AppUpdater, AHostileArchiveWritesNothingOutsideStaging) {
    UpdaterHome h;
    const std::string hostile = h.install.root + "/hostile.tgz";
    // One entry climbs out with .. and one is a link to /etc. The archive is refused as
    // unreadable, and neither target appears.
    testsupport::writeTarball(hostile, {{"../../x", testsupport::TarEntry::Type::file, "escaped"},
                                        {"etc", testsupport::TarEntry::Type::link, "/etc"}});
    h.publish(3600, testsupport::readFile(hostile));
    h.updater->checkNow();
    const auto status = h.updater->status();
    EXPECT_EQ(status.kind, SK::cantInstall);
    EXPECT_EQ(status.refusal->kind, InstallRefusal::Kind::imageUnreadable);
    EXPECT_FALSE(std::filesystem::exists(h.install.opt + "/x"));
    EXPECT_FALSE(std::filesystem::exists(h.install.home + "/.local/x"));
    EXPECT_EQ(h.install.strays(), 0);
}

TEST(AppUpdater, AnInstallElsewhereIsRefusedBeforeAnyDownload) {
    installtest::InstallHome other;
    auto config = other.config();
    const std::string usr = other.root + "/usr/lib/vantorel";
    std::filesystem::create_directories(other.root + "/usr/lib");
    // Moves the app under usr/lib and recomputes the team id for the new path, so only its
    // location is wrong.
    std::filesystem::rename(other.app, usr);
    config.installedApp = usr;
    config.teamId = other.gate.runningTeamId(usr);
    UpdaterHome h(config);
    h.publish(3600, h.releaseBytes());
    h.updater->checkNow();
    EXPECT_EQ(h.updater->status(),
              UpdateStatus::cantInstall(
                  "2.0", InstallRefusal::of(InstallRefusal::Kind::notInApplications, other.root + "/usr/lib")));
    // The refusal comes before the archive is fetched.
    EXPECT_EQ(h.downloads, 0);
}

TEST(AppUpdater, FeedDatesAreJudgedOnTheClock) {
    struct Case {
        const char* name;
        double signedAgo;
        std::optional<double> newestSeen;  // seconds before now
        const char* buildDate;
        UpdateStatus expected;
    };
    const auto now = testsupport::kNow;
    const auto ago = [&](double s) {
        return now - std::chrono::duration_cast<qevkit::TimePoint::duration>(std::chrono::duration<double>(s));
    };
    // A feed dated up to a day ahead passes: -86400 s is ready, -86401 s is from the future.
    // Rolled back means a feed signed 100 s ago after one dated 99 s ago was already seen. The
    // other cases are a 30-day-old feed against a later build date, and a build date with no time
    // part, which counts as none.
    const Case cases[] = {
        {"a day ahead", -86400, std::nullopt, "2027-01-01T00:00:00Z", UpdateStatus::ready("2.0", "200", 0)},
        {"a day and a second ahead", -86401, std::nullopt, "2027-01-01T00:00:00Z",
         UpdateStatus::cantCheck(CantCheck::of(CK::feedFromTheFuture), now)},
        {"rolled back", 100, 99, "2027-01-01T00:00:00Z",
         UpdateStatus::cantCheck(CantCheck::of(CK::feedRolledBack), now)},
        {"older than the build", 30 * 86400.0, std::nullopt, "2027-01-10T00:00:00Z",
         UpdateStatus::cantCheck(CantCheck::of(CK::feedOlderThanBuild), now)},
        {"no build date", 100, std::nullopt, "2027-01-01",
         UpdateStatus::cantCheck(CantCheck::of(CK::noBuildDate), now)},
    };
    int place = 0;
    for (const auto& c : cases) {
        // Each case gets its own install folder and a fresh updater carrying its build date.
        UpdaterHome h({}, "case" + std::to_string(++place));
        h.remake(h.info(c.buildDate));
        if (c.newestSeen)
            h.defaults.set("AppUpdate.newestFeedDate",
                           std::chrono::duration<double>(ago(*c.newestSeen).time_since_epoch()).count());
        h.publish(c.signedAgo, h.releaseBytes());
        h.updater->checkNow();
        auto status = h.updater->status();
        // The byte count is zeroed so that only kind, version and build are compared.
        if (status.kind == SK::ready) status.bytes = 0;
        EXPECT_EQ(status, c.expected) << c.name;
    }
}

TEST(AppUpdater, AStaleFeedWithNothingNewerCannotVouch) {
    UpdaterHome h;
    h.remake(h.info("2026-01-01T00:00:00Z"));
    testsupport::TestRelease same;
    same.version = "1.0";
    same.build = "100";
    // Same version, signed 1,209,600 s (fourteen days) ago. The first check is up to date; one
    // second later the same feed is too old to vouch.
    h.publish(1'209'600, h.releaseBytes(same), {}, "1.0", "100");
    h.updater->checkNow();
    EXPECT_EQ(h.updater->status().kind, SK::upToDate);
    h.clock->advance(seconds(1));
    h.updater->checkNow();
    EXPECT_EQ(h.updater->status().reason->kind, CK::feedStale);
    // Written all the same: the feed was genuine.
    EXPECT_TRUE(h.defaults.value("AppUpdate.lastCheck"));
}

TEST(AppUpdater, ScheduleRunsTheDueTestAMinuteAfterStartThenHourly) {
    UpdaterHome h;
    h.publish(3600, h.releaseBytes());
    h.updater->start();
    // A second start adds no second run.
    h.updater->start();
    EXPECT_EQ(h.scheduler.pending(), 1u);
    // Nothing runs at 59 s; the run fires at 60 s and stages the update.
    h.scheduler.advance(std::chrono::seconds(59));
    EXPECT_EQ(h.runs, 0);
    h.scheduler.advance(std::chrono::seconds(1));
    EXPECT_EQ(h.runs, 1);
    EXPECT_EQ(h.updater->status().kind, SK::ready);
    // With automatic checks off, the due test is false.
    h.updater->settings().setAutomaticChecks(false);
    EXPECT_FALSE(h.updater->isAutomaticCheckDue());
}

TEST(AppUpdater, TheDueTestFollowsTheInterval) {
    UpdaterHome h;
    auto& settings = h.updater->settings();
    EXPECT_TRUE(h.updater->isAutomaticCheckDue());
    // A last check in the future counts as due. Exactly a day ago is due, and one second less is
    // not.
    settings.setLastCheck(testsupport::kNow + seconds(1));
    EXPECT_TRUE(h.updater->isAutomaticCheckDue());
    settings.setLastCheck(testsupport::kNow - seconds(86400));
    EXPECT_TRUE(h.updater->isAutomaticCheckDue());
    settings.setLastCheck(testsupport::kNow - seconds(86399));
    EXPECT_FALSE(h.updater->isAutomaticCheckDue());
    // A build without a feed never checks by itself, and a user's check says why.
    h.remake(nlohmann::json::object());
    EXPECT_FALSE(h.updater->isAutomaticCheckDue());
    h.updater->checkNow();
    EXPECT_EQ(
        h.updater->status(),
        UpdateStatus::cantCheck(CantCheck::noChannel(appupdate::UpdateChannel::Problem::noFeed), testsupport::kNow));
}

TEST(AppUpdater, InstallOnQuitAndTheFailedInstallRecord) {
    UpdaterHome h;
    h.publish(3600, h.releaseBytes());
    // With automatic install off, a quit installs nothing even though the update is ready.
    h.updater->settings().setAutomaticInstall(false);
    h.updater->checkNow();
    EXPECT_FALSE(h.updater->installIfReadyOnQuit());
    EXPECT_EQ(h.install.program(), "#!/bin/sh\necho old\n");
    h.updater->settings().setAutomaticInstall(true);
    // The staged copy is gone by the time the application quits.
    for (const auto& e : std::filesystem::directory_iterator(h.install.opt)) {
        if (e.path().filename() != "vantorel") std::filesystem::remove_all(e.path());
    }
    EXPECT_FALSE(h.updater->installIfReadyOnQuit());
    EXPECT_EQ(h.updater->status().kind, SK::cantInstall);
    // The next launch of the old version remembers; a launch of that version forgets.
    h.remake();
    EXPECT_EQ(h.updater->status().kind, SK::cantInstall);
    EXPECT_EQ(h.updater->status().version, "2.0");
    auto info = h.info();
    info["CFBundleShortVersionString"] = "2.0";
    h.remake(info);
    EXPECT_EQ(h.updater->status().kind, SK::notChecked);
    EXPECT_FALSE(h.defaults.value("AppUpdate.failedInstall"));
}

TEST(UpdateStatus, HonestClassesAndEquality) {
    using HC = UpdateStatus::HonestClass;
    // A status still checking is classed as never opened, a refusal as complete findings, and a
    // stale feed as partially reviewed.
    EXPECT_EQ(UpdateStatus::checking().honestClass(), HC::neverOpened);
    EXPECT_EQ(UpdateStatus::cantInstall("2", InstallRefusal::of(InstallRefusal::Kind::noAppInImage)).honestClass(),
              HC::completeFindings);
    EXPECT_EQ(UpdateStatus::cantCheck(CantCheck::feedStale(testsupport::kNow), std::nullopt).honestClass(),
              HC::partiallyReviewed);
    EXPECT_EQ(UpdateStatus::honestClassOf("completeClean"), HC::completeClean);
    // Names match exactly: a different case or an unknown name gives none.
    EXPECT_FALSE(UpdateStatus::honestClassOf("CompleteClean"));
    EXPECT_FALSE(UpdateStatus::honestClassOf("completeWithFindings"));
    // Equality takes in the byte count, the cant-check time and the HTTP status code.
    EXPECT_NE(UpdateStatus::ready("2", "20", 1), UpdateStatus::ready("2", "20", 2));
    EXPECT_NE(UpdateStatus::cantCheck(CantCheck::of(CK::unreachable), testsupport::kNow),
              UpdateStatus::cantCheck(CantCheck::of(CK::unreachable), std::nullopt));
    EXPECT_NE(CantCheck::httpStatus(404), CantCheck::httpStatus(500));
}

}  // namespace
