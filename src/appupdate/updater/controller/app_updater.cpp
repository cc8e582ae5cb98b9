/*
 * Runs the update check end to end and keeps its outcome in one status. A scheduled due test or
 * checkNow hands `check` to the runner. `check` fetches the feed, verifies its signature and
 * dates, admits the newest item, then downloads, verifies and stages it, storing the staged update
 * before it reports ready. `restartToUpdate` and `installIfReadyOnQuit` later install that staged
 * update. The mutex guards the status, the staged update, the observer, the start flag and the
 * pending task, while the settings carry feed date, last check and failed install across launches.
 */
#include "appupdate/updater/controller/app_updater.h"

#include <sys/stat.h>

#include <filesystem>

#include "appupdate/updater/feed/appcast.h"
#include "appupdate/updater/trust/feed_signature.h"
#include "appupdate/updater/trust/update_policy.h"
#include "appupdate/updater/trust/update_signature.h"
#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/foundation/files/random_uuid.h"

namespace appupdate {

namespace {

double secondsBetween(qevkit::TimePoint later, qevkit::TimePoint earlier) {
    return std::chrono::duration<double>(later - earlier).count();
}

// Maps a fetch failure to the reason no check was possible. An insecure address becomes a channel
// problem and an HTTP error keeps its status. An oversized feed counts as unreadable, and anything
// else as unreachable.
CantCheck feedFailure(const TransportError& error) {
    switch (error.kind) {
        case TransportError::Kind::insecure: return CantCheck::noChannel(UpdateChannel::Problem::insecureFeed);
        case TransportError::Kind::http: return CantCheck::httpStatus(error.status);
        case TransportError::Kind::tooLarge: return CantCheck::of(CantCheck::Kind::unreadableFeed);
        case TransportError::Kind::unreachable: break;
    }
    return CantCheck::of(CantCheck::Kind::unreachable);
}

}  // namespace

AppUpdater::AppUpdater(Environment env, qevkit::Scheduler& scheduler, Runner runOffMain)
    : env_(std::move(env)),
      scheduler_(scheduler),
      runOffMain_(std::move(runOffMain)),
      channel_(UpdateChannel::read(env_.info)),
      settings_(*env_.defaults) {
    // This is a failed install recorded by an earlier launch. If that version is now running, the
    // record no longer applies and is dropped; otherwise the updater starts out reporting it.
    if (const auto failed = settings_.failedInstall()) {
        if (failed->version == currentVersion()) {
            settings_.setFailedInstall(std::nullopt);
        } else {
            status_ = UpdateStatus::cantInstall(failed->version, failed->refusal);
        }
    }
}

AppUpdater::~AppUpdater() {
    // Requesting stop first ends a running fetch or download at its next chunk; then the most
    // recently posted due test is cancelled.
    stop_.request_stop();
    std::lock_guard lock(mutex_);
    if (pending_) scheduler_.cancel(*pending_);
}

void AppUpdater::setObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

UpdateStatus AppUpdater::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void AppUpdater::setStatus(UpdateStatus status) {
    // The observer is copied under the lock and called outside it, so it may call status() without
    // deadlocking on the non-recursive mutex.
    Observer observer;
    {
        std::lock_guard lock(mutex_);
        status_ = status;
        observer = observer_;
    }
    if (observer) observer(status);
}

std::string AppUpdater::infoText(const char* key) const {
    const auto it = env_.info.find(key);
    return it != env_.info.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

std::string AppUpdater::currentVersion() const { return infoText("CFBundleShortVersionString"); }
std::string AppUpdater::currentBuild() const { return infoText("CFBundleVersion"); }

std::string AppUpdater::appName() const {
    const auto display = infoText("CFBundleDisplayName");
    return display.empty() ? infoText("CFBundleName") : display;
}

std::optional<qevkit::TimePoint> AppUpdater::buildDate() const {
    const auto text = std::string(qevkit::trimmedOf(infoText("VLBuildDate")));
    // Whole seconds only, as the build writes it.
    if (text.find('.') != std::string::npos) return std::nullopt;
    return qevkit::IsoTimestamp::parseInternetDateTime(text);
}

std::optional<std::string> AppUpdater::updatedFrom() const {
    // Reports the previous version only while the version recorded by recordInstalled is the one
    // running.
    const auto to = settings_.updatedTo();
    if (!to || *to != currentVersion()) return std::nullopt;
    return settings_.updatedFrom();
}

void AppUpdater::start() {
    {
        std::lock_guard lock(mutex_);
        // Only the first call schedules; later calls return without starting a second chain of due
        // tests.
        if (started_) return;
        started_ = true;
    }
    scheduleDueTest(firstCheckDelay);
}

void AppUpdater::scheduleDueTest(std::chrono::milliseconds delay) {
    // Each run tests the schedule and then posts the next run after dueTestEvery, so one chain
    // keeps going; pending_ holds the most recently posted task.
    const auto id = scheduler_.postAfter(delay, [this] {
        checkIfDue();
        scheduleDueTest(dueTestEvery);
    });
    std::lock_guard lock(mutex_);
    pending_ = id;
}

bool AppUpdater::isAutomaticCheckDue() const {
    if (channel_.problem || !channel_.automaticChecksAllowed || !settings_.automaticChecks()) return false;
    // A channel problem or either switch being off means never due; otherwise due is judged from
    // the stored last check and the channel's interval.
    return UpdateSettings::isDue(settings_.lastCheck(), env_.clock->now(), channel_.checkInterval);
}

void AppUpdater::checkIfDue() {
    if (isAutomaticCheckDue()) runOffMain_([this] { check(false); });
}

void AppUpdater::checkNow() {
    runOffMain_([this] { check(true); });
}

void AppUpdater::cancel() { stop_.request_stop(); }

void AppUpdater::check(bool) {
    // A ready update stays staged, and no new check runs until it is installed or its install
    // fails.
    if (status().kind == UpdateStatus::Kind::ready) return;
    // Only one check runs at a time: a second concurrent call returns without touching the status.
    if (inFlight_.exchange(true)) return;
    const auto start = env_.clock->now();
    std::optional<std::string> folder;
    // Every exit from here goes through finish, which publishes the status and clears the
    // in-flight flag. It also removes the download folder once one was made, the ready case
    // included.
    const auto finish = [&](UpdateStatus status) {
        setStatus(std::move(status));
        if (folder) {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        }
        inFlight_ = false;
    };
    const auto fail = [&](CantCheck why) { finish(UpdateStatus::cantCheck(why, start)); };
    using CK = CantCheck::Kind;

    if (channel_.problem) return fail(CantCheck::noChannel(*channel_.problem));
    if (!channel_.feedUrl) return fail(CantCheck::noChannel(UpdateChannel::Problem::noFeed));
    const auto built = buildDate();
    if (!built) return fail(CantCheck::of(CK::noBuildDate));
    setStatus(UpdateStatus::checking());

    const auto stop = stop_.get_token();
    const auto feed = env_.transport->fetch(*channel_.feedUrl, maximumFeedBytes, stop);
    if (!feed) return fail(feedFailure(feed.error()));
    const auto content = FeedSignature::verifiedContent(*feed, channel_.publicKey);
    if (!content) {
        return fail(CantCheck::of(
            content.error().kind == FeedSignatureError::Kind::unsignedFeed ? CK::unsignedFeed : CK::badFeedSignature));
    }
    const auto cast = Appcast::parse(qevkit::repairedUtf8(*content));
    // A feed without a build date, or with any item that failed to parse, is refused whole.
    if (!cast.lastBuildDate || cast.unparsedItems != 0) return fail(CantCheck::of(CK::unreadableFeed));
    const auto signedAt = *cast.lastBuildDate;
    // The signed date may be at most maximumFeedLead seconds ahead of the start. It may not be
    // older than the newest feed date seen before, though an equal date passes. It also may not be
    // older than this build.
    if (secondsBetween(signedAt, start) > maximumFeedLead) return fail(CantCheck::of(CK::feedFromTheFuture));
    if (const auto newest = settings_.newestFeedDate(); newest && signedAt < *newest) {
        return fail(CantCheck::of(CK::feedRolledBack));
    }
    if (signedAt < *built) return fail(CantCheck::of(CK::feedOlderThanBuild));
    // Only a feed that passed every check advances the stored feed date and last check, so earlier
    // failures leave the automatic check still due.
    settings_.setNewestFeedDate(signedAt);
    settings_.setLastCheck(start);

    // This is the outcome when nothing is to be installed: up to date, or stale once the feed is
    // more than maximumFeedAge seconds old at the start.
    const auto fallback = secondsBetween(start, signedAt) > maximumFeedAge
                              ? UpdateStatus::cantCheck(CantCheck::feedStale(signedAt), start)
                              : UpdateStatus::upToDate(start, signedAt);
    const auto item = Appcast::newestItem(cast.items);
    if (!item) return finish(fallback);

    // An address that fails to parse gives the host of a default UpdateUrl for the policy to
    // compare.
    const auto feedHost = UpdateUrl::parse(*channel_.feedUrl).value_or(UpdateUrl{}).host;
    const auto admitted =
        UpdatePolicy::admit({item->shortVersion, item->build, currentVersion(), currentBuild(), item->enclosureUrl,
                             item->edSignature, feedHost, item->minimumSystemVersion, env_.systemVersion});
    if (!admitted) {
        using RK = EnclosureRefusal::Kind;
        // Only notAnUpgrade ends normally. needsNewerSystem reports the refusal's first value as
        // the system needed. Every other refusal marks the item as not ours.
        switch (admitted.error().kind) {
            case RK::notAnUpgrade: return finish(fallback);
            case RK::needsNewerSystem:
                return finish(UpdateStatus::cantInstall(
                    item->shortVersion,
                    InstallRefusal::of(InstallRefusal::Kind::needsNewerSystem, admitted.error().first)));
            default: return fail(CantCheck::of(CK::notOurs));
        }
    }
    // A declared length of zero or less is refused before any download.
    if (item->length < 1) return fail(CantCheck::of(CK::notOurs));
    if (const auto refusal = env_.installer->preflight()) {
        return finish(UpdateStatus::cantInstall(item->shortVersion, *refusal));
    }
    setStatus(UpdateStatus::downloading(item->shortVersion));

    // Each check downloads into its own folder named by a random UUID, and mkdir fails if that
    // name already exists. folder is set only after mkdir succeeds, so finish never removes a
    // folder this check did not create.
    const auto uuid = qevkit::randomUuidString();
    if (!uuid) return fail(CantCheck::of(CK::downloadFailed));
    std::error_code ec;
    std::filesystem::create_directories(env_.downloads, ec);
    const std::string made = env_.downloads + "/" + *uuid;
    if (ec || ::mkdir(made.c_str(), 0700) != 0) return fail(CantCheck::of(CK::downloadFailed));
    folder = made;

    // The declared length goes to the download. A tooLarge error counts as not ours, and any other
    // error as a failed download.
    const auto file = env_.transport->download(item->enclosureUrl, made, "update.tgz", item->length, stop);
    if (!file) {
        return fail(
            CantCheck::of(file.error().kind == TransportError::Kind::tooLarge ? CK::notOurs : CK::downloadFailed));
    }
    // The file's signature is checked against the channel's key and the declared length before
    // anything is staged.
    if (!UpdateSignature::verifyFile(*file, item->edSignature, channel_.publicKey, item->length)) {
        return fail(CantCheck::of(CK::notOurs));
    }
    // A size that cannot be read is reported as 0 in the ready status.
    const auto bytes = std::int64_t(std::filesystem::file_size(*file, ec));
    const auto staged = env_.installer->stage(*file, item->shortVersion, item->build, stop);
    if (!staged) {
        // Stopped like a download: nothing is staged, nothing is recorded.
        if (stop.stop_requested()) return fail(CantCheck::of(CK::downloadFailed));
        using IK = InstallRefusal::Kind;
        const auto k = staged.error().kind;
        // These four refusals count as not ours; any other is shown as a refusal to install this
        // version.
        if (k == IK::gate || k == IK::versionMismatch || k == IK::noAppInImage || k == IK::notAnUpgrade) {
            return fail(CantCheck::of(CK::notOurs));
        }
        return finish(UpdateStatus::cantInstall(item->shortVersion, staged.error()));
    }
    {
        std::lock_guard lock(mutex_);
        // The staged update is stored before ready is published, so a caller that sees ready also
        // finds it.
        staged_ = *staged;
    }
    settings_.setFailedInstall(std::nullopt);
    finish(UpdateStatus::ready(staged->version, staged->build, ec ? 0 : bytes));
}

std::optional<InstallRefusal> AppUpdater::restartToUpdate() {
    // Status and staged update are read under separate locks, and both must show ready. Otherwise
    // nothing is installed and no refusal is returned.
    const auto current = status();
    std::optional<StagedUpdate> staged;
    {
        std::lock_guard lock(mutex_);
        staged = staged_;
    }
    if (current.kind != UpdateStatus::Kind::ready || !staged) return std::nullopt;
    // On failure the staged update is discarded and the refusal is persisted and returned. On
    // success the version change is recorded before relaunching.
    if (auto installed = env_.installer->install(*staged); !installed) {
        installFailed(*staged, current.version, installed.error());
        return installed.error();
    }
    recordInstalled(*staged);
    env_.installer->relaunch();
    return std::nullopt;
}

bool AppUpdater::installIfReadyOnQuit() {
    // With automatic install off, quitting never installs; the result is true only when an install
    // succeeded.
    if (!settings_.automaticInstall()) return false;
    const auto current = status();
    std::optional<StagedUpdate> staged;
    {
        std::lock_guard lock(mutex_);
        staged = staged_;
    }
    if (current.kind != UpdateStatus::Kind::ready || !staged) return false;
    if (auto installed = env_.installer->install(*staged); !installed) {
        installFailed(*staged, current.version, installed.error());
        return false;
    }
    recordInstalled(*staged);
    return true;
}

void AppUpdater::recordInstalled(const StagedUpdate& staged) {
    // Records the old and new versions, so updatedFrom() can report the change once the new
    // version runs.
    settings_.setFailedInstall(std::nullopt);
    settings_.setUpdatedFrom(currentVersion());
    settings_.setUpdatedTo(staged.version);
    std::lock_guard lock(mutex_);
    staged_.reset();
}

void AppUpdater::installFailed(const StagedUpdate& staged, const std::string& version, const InstallRefusal& refusal) {
    {
        std::lock_guard lock(mutex_);
        staged_.reset();
    }
    // The refusal is persisted, so the next launch starts out reporting it unless that version is
    // then running.
    env_.installer->discard(staged);
    settings_.setFailedInstall(UpdateSettings::FailedInstall{version, refusal});
    setStatus(UpdateStatus::cantInstall(version, refusal));
}

}  // namespace appupdate
