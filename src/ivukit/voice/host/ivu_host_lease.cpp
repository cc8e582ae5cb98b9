/*
 * Keeps the lease as a single file, host.lease, always reached through a folder descriptor and the
 * bare name. acquire tries exclusive creation first; when that fails it reads the file and tells
 * apart its own lease, a live holder, a dead holder and an unreadable file. A dead holder, or an
 * unreadable file older than the grace, is moved aside by reclaim and creation is tried again.
 * holdsLease and release re-read the file on each call and match on process id and bundle id, not
 * start time. Liveness defaults to holderIsRunning, which combines the null signal with the start
 * time under /proc.
 */
#include "ivukit/voice/host/ivu_host_lease.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/foundation/files/onboarding_exclusive_create.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/files/random_uuid.h"

namespace ivukit {

// What read found: a decoded holder, a file that exists but could not be read or decoded, or
// nothing. bytes keeps the raw contents for reclaim's comparison, and age is seconds since the
// file was last modified.
struct IvuHostLease::OnDisk {
    enum class Kind { holder, unreadable, missing };
    Kind kind = Kind::missing;
    std::optional<Holder> holder;
    std::string bytes;
    double age = 0;
};

namespace {

constexpr const char* kLeaseName = "host.lease";

}  // namespace

std::string IvuHostLease::Holder::encoded() const {
    const nlohmann::json object = {
        {"bundleId", bundleId}, {"pid", pid}, {"startedAt", qevkit::InternetDateTime::utcSeconds(startedAt)}};
    // Compact output; invalid UTF-8 in the bundle id is replaced instead of throwing, and the keys
    // come out sorted by name.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<IvuHostLease::Holder> IvuHostLease::Holder::decode(std::string_view bytes) {
    const nlohmann::json object = qevkit::BoundedJson::parse(bytes);
    if (object.is_discarded() || !object.is_object()) return std::nullopt;
    const auto pid = object.find("pid");
    const auto bundle = object.find("bundleId");
    const auto started = object.find("startedAt");
    if (pid == object.end() || !pid->is_number_integer() || bundle == object.end() || !bundle->is_string() ||
        started == object.end() || !started->is_string())
        return std::nullopt;
    const auto pidValue = pid->get<std::int64_t>();
    // Ids outside the 32-bit range are refused rather than truncated by the cast below.
    if (pidValue < INT32_MIN || pidValue > INT32_MAX) return std::nullopt;
    const std::string date = started->get<std::string>();
    // 2026-03-01T08:15:00Z, as the holder writes it.
    const std::optional<qevkit::TimePoint> when = qevkit::IsoTimestamp::parseUtcSeconds(date);
    if (!when) return std::nullopt;
    return Holder{static_cast<std::int32_t>(pidValue), bundle->get<std::string>(), *when};
}

// An empty isAlive falls back to holderIsRunning. file_ serves only fileName, because every file
// operation goes through a folder descriptor.
IvuHostLease::IvuHostLease(std::string directory, std::int32_t pid, std::string bundleId, IsAlive isAlive,
                           const qevkit::Clock& clock, double corruptGrace)
    : directory_(std::move(directory)),
      file_(directory_ + "/" + kLeaseName),
      pid_(pid),
      bundleId_(std::move(bundleId)),
      isAlive_(isAlive ? std::move(isAlive) : IsAlive(&IvuHostLease::holderIsRunning)),
      clock_(&clock),
      corruptGrace_(corruptGrace) {}

bool IvuHostLease::create(int folder) const {
    // Truncated to whole seconds so the date written is exactly what decode, which takes no
    // fractional part, reads back.
    const Holder holder{pid_, bundleId_, std::chrono::time_point_cast<std::chrono::seconds>(clock_->now())};
    // Written whole beside the name and moved there only while nothing is:
    // no other process ever reads half a lease.
    return qevkit::OnboardingFileIO::createExclusively(holder.encoded(), kLeaseName, folder).has_value();
}

IvuHostLease::OnDisk IvuHostLease::read(int folder) const {
    struct stat st {};
    if (::fstatat(folder, kLeaseName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Only a missing file counts as missing. Any other stat error is unreadable with age 0, so
        // acquire leaves it alone unless corruptGrace is zero or less.
        if (errno == ENOENT) return {};
        return {OnDisk::Kind::unreadable, std::nullopt, {}, 0};
    }
    const auto modified =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    // Seconds since the last modification, which acquire compares with corruptGrace for files it
    // cannot decode.
    const double age = std::chrono::duration<double>(clock_->now() - modified).count();
    const qevkit::QevSafeRead::Outcome outcome =
        qevkit::QevSafeRead::regularFileOutcomeInFolder(folder, kLeaseName, kMaxBytes);
    if (!outcome.isData()) return {OnDisk::Kind::unreadable, std::nullopt, {}, age};
    std::optional<Holder> holder = Holder::decode(outcome.bytes);
    // Bytes that do not decode are still kept, so reclaim can check that the file it moves is the
    // one seen here.
    if (!holder) return {OnDisk::Kind::unreadable, std::nullopt, outcome.bytes, age};
    return {OnDisk::Kind::holder, std::move(holder), outcome.bytes, age};
}

bool IvuHostLease::reclaim(int folder, const std::string& expected) const {
    const std::expected<std::string, int> uuid = qevkit::randomUuidString();
    if (!uuid) return false;
    // The pid and a fresh UUID make the aside name differ between processes and calls, for example
    // host.lease.reclaim-4242- followed by the UUID.
    const std::string aside = std::string(kLeaseName) + ".reclaim-" + std::to_string(pid_) + "-" + *uuid;
    // The rename moves whatever file now holds the name, so among racing processes only one gets a
    // given file.
    if (::renameat(folder, kLeaseName, folder, aside.c_str()) != 0) return false;
    const qevkit::QevSafeRead::Outcome moved =
        qevkit::QevSafeRead::regularFileOutcomeInFolder(folder, aside, kMaxBytes);
    const std::string bytes = moved.isData() ? moved.bytes : std::string{};
    // Matching bytes show the moved file is the stale one read earlier, so it is deleted. When
    // neither read produced data, both strings are empty and the moved file is deleted too.
    if (bytes == expected) {
        ::unlinkat(folder, aside.c_str(), 0);
        return true;
    }
    // Someone replaced the file between our read and the move: put theirs
    // back, unless a newer lease already stands.
    ::linkat(folder, aside.c_str(), folder, kLeaseName, 0);
    ::unlinkat(folder, aside.c_str(), 0);
    return false;
}

// After a lost race, reports what now stands: this process's own lease, another holder, or
// unreadable for anything else, a missing file included.
IvuHostLease::Outcome IvuHostLease::outcomeOnDisk(int folder) const {
    const OnDisk found = read(folder);
    if (found.kind != OnDisk::Kind::holder) return Outcome::unreadable();
    // Start time is not compared, so a lease written earlier by the same pid and bundle counts as
    // this process's own.
    if (found.holder->pid == pid_ && found.holder->bundleId == bundleId_) return Outcome::acquired();
    return Outcome::heldBy(*found.holder);
}

bool IvuHostLease::holds(int folder) const {
    const OnDisk found = read(folder);
    return found.kind == OnDisk::Kind::holder && found.holder->pid == pid_ && found.holder->bundleId == bundleId_;
}

IvuHostLease::Outcome IvuHostLease::acquire() const {
    const auto folder = qevkit::OnboardingFileIO::openFolderRefusingUserLinks(directory_, true);
    if (!folder) return Outcome::unreadable();
    const int fd = folder->get();
    // Two rounds of create, inspect and reclaim. With a dead holder, pass 0 fails to create, reads
    // the holder, finds it not running and reclaims it; pass 1 then creates the file and returns
    // acquired.
    for (int pass = 0; pass < 2; ++pass) {
        if (create(fd)) return Outcome::acquired();
        const OnDisk found = read(fd);
        switch (found.kind) {
            case OnDisk::Kind::holder:
                if (found.holder->pid == pid_ && found.holder->bundleId == bundleId_) return Outcome::acquired();
                if (isAlive_(*found.holder)) return Outcome::heldBy(*found.holder);
                // A failed reclaim means the file was moved or replaced by someone else, so the
                // answer is whatever is on disk now.
                if (!reclaim(fd, found.bytes)) return outcomeOnDisk(fd);
                break;
            case OnDisk::Kind::unreadable:
                // A file younger than corruptGrace seconds is left alone and reported as
                // unreadable; an older one is reclaimed.
                if (found.age < corruptGrace_) return Outcome::unreadable();
                if (!reclaim(fd, found.bytes)) return outcomeOnDisk(fd);
                break;
            // The file vanished between the failed create and the read, so the next pass just
            // creates again.
            case OnDisk::Kind::missing: break;
        }
    }
    // One last create, so a reclaim made in the second pass still gets its attempt.
    if (create(fd)) return Outcome::acquired();
    return outcomeOnDisk(fd);
}

bool IvuHostLease::holdsLease() const {
    const auto folder = qevkit::OnboardingFileIO::openFolderRefusingUserLinks(directory_, false);
    return folder && holds(folder->get());
}

bool IvuHostLease::release() const {
    const auto folder = qevkit::OnboardingFileIO::openFolderRefusingUserLinks(directory_, false);
    // Returns false without deleting when the file names another process or bundle.
    if (!folder || !holds(folder->get())) return false;
    return ::unlinkat(folder->get(), kLeaseName, 0) == 0;
}

bool IvuHostLease::shouldAskToRelease(const Holder& holder) const {
    // Only the console asks, and only when the holder is not itself the console.
    return bundleId_ == consoleBundleId && holder.bundleId != consoleBundleId;
}

bool IvuHostLease::processIsAlive(std::int32_t pid) {
    if (pid <= 0) return false;
    // Signal 0 sends nothing and only checks that the process exists; EPERM means it exists but
    // belongs to another user.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::optional<qevkit::TimePoint> IvuHostLease::processStartTime(std::int32_t pid) {
    if (pid <= 0) return std::nullopt;
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The command name may hold spaces and parentheses: fields follow the last ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // Skipping ") " makes the first field read the third field of the stat line.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long ticks = 0;
    // Field 22 is the start time in clock ticks after boot. A short or unreadable file leaves
    // ticks at 0 and yields none.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) ticks = std::stoull(field);
    if (ticks == 0) return std::nullopt;
    std::ifstream bootFile("/proc/stat");
    long long bootSeconds = -1;
    for (std::string line; std::getline(bootFile, line);)
        if (line.rfind("btime ", 0) == 0) bootSeconds = std::stoll(line.substr(6));
    const long hertz = ::sysconf(_SC_CLK_TCK);
    if (bootSeconds < 0 || hertz <= 0) return std::nullopt;
    // Whole seconds by integer division. Boot at 1000 s with 250075 ticks at 100 Hz gives 1000 +
    // 2500 = 3500 s.
    return qevkit::TimePoint(
        std::chrono::seconds(bootSeconds + static_cast<long long>(ticks / static_cast<unsigned long long>(hertz))));
}

bool IvuHostLease::holderIsRunning(const Holder& holder) {
    if (!processIsAlive(holder.pid)) return false;
    // A process that started more than two seconds after startedAt has reused the pid and counts
    // as gone. With a lease at 100 s, a start read as 101 s still counts; 103 s does not.
    const std::optional<qevkit::TimePoint> started = processStartTime(holder.pid);
    // Without /proc the process id is all there is to go by.
    return !started || *started <= holder.startedAt + std::chrono::seconds(2);
}

}  // namespace ivukit
