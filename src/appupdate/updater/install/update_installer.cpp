/*
 * Runs an update in order. preflight checks the running build and where the install sits. stage
 * unpacks the archive into a staging folder beside the install and verifies it. install repeats
 * both checks, exchanges the staged copy with the install, gates the installed copy again, and
 * then either cleans up or exchanges back. After an exchange, staged.appPath holds the previous
 * copy, which rollBack and discard rely on. relaunch starts a shell helper that waits for this
 * process to end and then runs the installed program.
 */
#include "appupdate/updater/install/update_installer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "appupdate/updater/install/archive_unpack.h"
#include "appupdate/updater/install/release_gate.h"
#include "appupdate/updater/trust/update_policy.h"
#include "qevkit/foundation/files/random_uuid.h"
#include "qevkit/foundation/process/process_runner.h"

namespace appupdate {

namespace {

namespace fs = std::filesystem;

std::string parentOfInstall(const std::string& app) { return fs::path(app).lexically_normal().parent_path().string(); }

// A path with a trailing slash has an empty filename, so the parent is used instead:
// "/opt/Vantorel/" gives "Vantorel".
std::string nameOfInstall(const std::string& app) {
    auto path = fs::path(app).lexically_normal();
    if (!path.has_filename()) path = path.parent_path();
    return path.filename().string();
}

// Resolves links so that an applications folder reached through a link still matches. When
// resolution fails, the lexically normalised path is compared instead.
std::string resolvedFolder(const std::string& folder) {
    std::error_code ec;
    const auto resolved = fs::weakly_canonical(folder, ec);
    return ec ? fs::path(folder).lexically_normal().string() : resolved.string();
}

void removeQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

bool sameInstallPath(const std::string& a, const std::string& b) {
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

}  // namespace

UpdateInstaller::UpdateInstaller(Config config) : config_(std::move(config)) {}

std::vector<std::string> UpdateInstaller::defaultApplicationsFolders(const std::string& home) {
    return {"/opt", home + "/.local/opt"};
}

std::optional<InstallRefusal> UpdateInstaller::preflight(const std::string& installedApp,
                                                         const std::optional<std::string>& teamId,
                                                         const std::vector<std::string>& applicationsFolders) {
    using K = InstallRefusal::Kind;
    if (!teamId || teamId->empty()) return InstallRefusal::of(K::unsignedRunningBuild);
    const std::string folder = parentOfInstall(installedApp);
    const std::string resolved = resolvedFolder(folder);
    bool inPlace = false;
    // The install's parent must equal some applications folder, with both resolved. With the
    // default folders, "/home/u/.local/opt/Vantorel" passes because its parent is
    // "/home/u/.local/opt".
    for (const auto& candidate : applicationsFolders) inPlace = inPlace || resolvedFolder(candidate) == resolved;
    if (!inPlace) return InstallRefusal::of(K::notInApplications, folder);
    // Both the folder and the install must be writable, because the staging folder is created in
    // the folder and the exchange renames entries there.
    if (::access(folder.c_str(), W_OK) != 0 || ::access(installedApp.c_str(), W_OK) != 0) {
        return InstallRefusal::of(K::notWritable, folder);
    }
    return std::nullopt;
}

std::optional<InstallRefusal> UpdateInstaller::preflight() const {
    return preflight(config_.installedApp, config_.teamId, config_.applicationsFolders);
}

std::expected<StagedUpdate, InstallRefusal> UpdateInstaller::stage(const std::string& archive,
                                                                   const std::string& version, const std::string& build,
                                                                   std::stop_token stop) const {
    using K = InstallRefusal::Kind;
    const auto uuid = qevkit::randomUuidString();
    if (!uuid) return std::unexpected(InstallRefusal::of(K::swapFailed, std::strerror(uuid.error())));
    // The staging folder sits in the install's own parent, so the later renameat2 exchange stays
    // on one filesystem. Mode 0700 limits it to its owner, and the uuid gives each staging its own
    // name.
    const std::string staging = parentOfInstall(config_.installedApp) + "/.vantorel-update-" + *uuid;
    if (::mkdir(staging.c_str(), 0700) != 0) {
        return std::unexpected(InstallRefusal::of(K::swapFailed, std::strerror(errno)));
    }
    const std::string stagedApp = staging + "/" + nameOfInstall(config_.installedApp);
    if (auto unpacked = ArchiveUnpack::unpack(archive, stagedApp, {}, stop); !unpacked) {
        removeQuietly(staging);
        // Every failure after mkdir removes the whole staging folder, so a refused staging leaves
        // nothing beside the install.
        return std::unexpected(InstallRefusal::of(K::imageUnreadable, unpacked.error()));
    }
    // The gate reads every file: a quit waiting on this staging does not wait for it.
    if (stop.stop_requested()) {
        removeQuietly(staging);
        return std::unexpected(InstallRefusal::of(K::imageUnreadable, std::string(ArchiveUnpack::kStopped)));
    }
    StagedUpdate staged{stagedApp, version, build};
    if (auto verified = verify(staged); !verified) {
        removeQuietly(staging);
        return std::unexpected(verified.error());
    }
    return staged;
}

std::expected<void, InstallRefusal> UpdateInstaller::verify(const StagedUpdate& staged) const {
    using K = InstallRefusal::Kind;
    // The checks run cheapest first: the unverified facts, the program file, the identifier, the
    // version and the upgrade order. Only then does the gate run, and it hashes every file.
    if (!config_.teamId || config_.teamId->empty()) return std::unexpected(InstallRefusal::of(K::unsignedRunningBuild));
    const auto facts = ReleaseGate::factsOf(staged.appPath);
    struct stat st {};
    const std::string program = staged.appPath + "/bin/vantorel";
    // lstat is used rather than stat, so a link named bin/vantorel does not count as the program.
    if (!facts || ::lstat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::unexpected(InstallRefusal::of(K::noAppInImage));
    }
    if (facts->identifier != config_.bundleId) {
        // A wrong identifier is reported as versionMismatch, with the expected bundle id first and
        // the identifier found second.
        return std::unexpected(InstallRefusal::versionMismatch(config_.bundleId, facts->identifier));
    }
    if (facts->version != staged.version || facts->build != staged.build) {
        // For an expected 2.1 build 210 and a manifest naming 2.0 build 200, the two texts are
        // "2.1 (210)" and "2.0 (200)".
        return std::unexpected(InstallRefusal::versionMismatch(staged.version + " (" + staged.build + ")",
                                                               facts->version + " (" + facts->build + ")"));
    }
    if (!UpdatePolicy::isUpgrade(facts->version, facts->build, config_.currentVersion, config_.currentBuild)) {
        return std::unexpected(InstallRefusal::of(K::notAnUpgrade));
    }
    if (auto gate = config_.gate(staged.appPath, config_.bundleId, *config_.teamId); !gate) {
        return std::unexpected(InstallRefusal::gate(gate.error()));
    }
    return {};
}

std::optional<std::string> UpdateInstaller::swap(const std::string& a, const std::string& b) {
    // RENAME_EXCHANGE swaps the two entries in one step and needs both to exist, so neither path
    // is ever left without a copy.
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) return std::strerror(errno);
    return std::nullopt;
}

std::expected<void, InstallRefusal> UpdateInstaller::install(const StagedUpdate& staged) const {
    using K = InstallRefusal::Kind;
    // Preflight and verify run again because the install and the staged copy can change between
    // stage and install.
    if (auto refusal = preflight()) return std::unexpected(*refusal);
    if (auto verified = verify(staged); !verified) return std::unexpected(verified.error());
    if (auto failed = swap(staged.appPath, config_.installedApp)) {
        return std::unexpected(InstallRefusal::of(K::swapFailed, *failed));
    }
    // After the exchange, config_.installedApp holds the new copy, so it is gated in place and its
    // version is compared with the one staged.
    const auto gate = config_.gate(config_.installedApp, config_.bundleId, config_.teamId.value_or(""));
    const auto facts = ReleaseGate::factsOf(config_.installedApp);
    if (gate && facts && facts->version == staged.version) {
        // staged.appPath now holds the previous install, and it is removed here. Afterwards
        // utimensat with nullptr sets the install's times to now.
        removeQuietly(staged.appPath);
        // The emptied staging folder goes too, so updates leave nothing beside the install.
        std::error_code ec;
        fs::remove(parentOfInstall(staged.appPath), ec);
        ::utimensat(AT_FDCWD, config_.installedApp.c_str(), nullptr, 0);
        return {};
    }
    // The reason reads, for example, "gate:notOurs(-67050)" or "version:2.0", with "-" when the
    // installed copy names no version.
    const std::string why = !gate ? "gate:" + gate.error().plainText()
                                  : "version:" + (facts && !facts->version.empty() ? facts->version : std::string("-"));
    return std::unexpected(rollBack(staged, why));
}

InstallRefusal UpdateInstaller::rollBack(const StagedUpdate& staged, const std::string& why) const {
    using K = InstallRefusal::Kind;
    // A second exchange puts the previous install back. If that fails, both reasons are joined and
    // the previous copy stays at staged.appPath.
    if (auto failed = swap(staged.appPath, config_.installedApp)) {
        return InstallRefusal::of(K::swapFailed, why + ";rollback:" + *failed);
    }
    // After the exchange back, the rejected new copy sits at staged.appPath.
    removeQuietly(staged.appPath);
    return InstallRefusal::of(K::rolledBack, why);
}

void UpdateInstaller::discard(const StagedUpdate& staged) const {
    // Never removes the install itself.
    if (sameInstallPath(staged.appPath, config_.installedApp)) return;
    if (const auto facts = ReleaseGate::factsOf(staged.appPath)) {
        // Never remove a copy that is not the staged one: after a failed
        // roll-back the previous install waits there.
        if (facts->version != staged.version || facts->build != staged.build) return;
        removeQuietly(staged.appPath);
    }
    const auto folder = parentOfInstall(staged.appPath);
    std::error_code ec;
    // The staging folder is removed only when it is empty; a missing folder sets ec and nothing is
    // removed.
    if (fs::is_empty(folder, ec) && !ec) fs::remove(folder, ec);
}

std::vector<std::string> UpdateInstaller::relaunchArguments(pid_t pid, const std::string& app,
                                                            std::chrono::seconds wait) {
    // Polls five times a second for at most `wait`, then gives up; once the
    // old process is gone, becomes the install's program.
    const std::string script = "i=0; while kill -0 \"$1\" 2>/dev/null; do i=$((i+1)); if [ \"$i\" -gt " +
                               std::to_string(wait.count() * 5) +
                               " ]; then exit 1; fi; sleep 0.2; done; exec \"$2/bin/vantorel\"";
    // "vl-relaunch" becomes $0, and the pid and the install become $1 and $2, so neither is
    // spliced into the script text. With the default 60-second wait, the loop allows 300 polls.
    return {"-c", script, "vl-relaunch", std::to_string(pid), app};
}

bool UpdateInstaller::relaunch() const {
    if (!config_.starter) return false;
    qevkit::ProcessRequest request;
    request.executable = "/bin/sh";
    request.arguments = relaunchArguments(::getpid(), config_.installedApp, config_.relaunchWait);
    // A helper that fails to start leaves the application running; a quit is requested only after
    // the helper has started.
    if (!config_.starter->start(request)) return false;
    if (config_.requestQuit) config_.requestQuit();
    return true;
}

}  // namespace appupdate
