/*
 * Carries out the guarded settings write. writeBackup keeps the previous bytes in a private
 * backups folder under a stamped name it never reuses; commitSettingsWrite opens the target's
 * folder, backs up `before`, writes the new bytes into an exclusive temporary file beside the
 * target, checks once more that the target still holds `before`, and only then renames over it.
 * After a folder is opened, every step works relative to its descriptor. Each failure comes back
 * as a Refusal whose kind tells backup trouble, write trouble and a concurrent change apart.
 */
#include "qevkit/surfaces/settingswrite/qev_inject_hook_installer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/files/random_uuid.h"
#include "qevkit/surfaces/settingswrite/exclusive_write.h"

namespace qevkit::QevInjectHookInstaller {

namespace {

// Settings files are small; anything larger is not one we wrote or read.
constexpr std::size_t kSettingsCap = 4 * 1024 * 1024;
// With the bare name and ~1 to ~63, each stamp offers 64 backup names.
constexpr int kMaxBackupSuffix = 63;

std::unexpected<Refusal> refused(Refusal::Kind kind, std::string text = {}) {
    return std::unexpected(Refusal{kind, std::move(text)});
}

std::string systemText(int error) { return std::strerror(error); }

// The file name without its last extension: settings.local.json gives
// settings.local.
std::string stemOf(const std::string& path) {
    std::string name = LexicalPath::lastComponent(path);
    // The dot > 0 test keeps a name such as .settings whole instead of emptying it.
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

std::optional<std::string> contentAt(int folderFd, const std::string& name) {
    auto outcome = QevSafeRead::regularFileOutcomeInFolder(folderFd, name, kSettingsCap);
    if (!outcome.isData()) return std::nullopt;
    return std::move(outcome.bytes);
}

}  // namespace

std::string Refusal::description() const {
    switch (kind) {
        case Kind::writeFailed: return "writeFailed(\"" + text + "\")";
        case Kind::backupFailed: return "backupFailed(\"" + text + "\")";
        case Kind::changedDuringWrite: return "changedDuringWrite";
    }
    return {};
}

std::string backupStamp(Clock::time_point now) {
    // Whole seconds only, so two backups within one second share a stamp and writeBackup's suffix
    // loop tells them apart.
    const std::time_t t = Clock::to_time_t(now);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char out[32];
    // Example: 2025-01-02 03:04:05 UTC gives 20250102T030405Z, sixteen characters, well within the
    // buffer.
    std::strftime(out, sizeof out, "%Y%m%dT%H%M%SZ", &utc);
    return out;
}

bool writeExclusive(std::string_view bytes, const std::string& path, mode_t mode) {
    return ExclusiveWrite::at(AT_FDCWD, path, bytes, mode) == 0;
}

std::expected<std::string, Refusal> writeBackup(std::string_view bytes, const std::string& settingsFile,
                                                const std::string& backupsFolder, Clock::time_point now) {
    auto folder = OnboardingFileIO::openPrivateFolder(backupsFolder);
    if (!folder) {
        struct stat st {};
        // ENOTDIR can also come from a folder higher up; lstat confirms that the last component
        // itself is the non-folder before saying so.
        if (folder.error().error == ENOTDIR && ::lstat(backupsFolder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            return refused(Refusal::Kind::backupFailed, backupsFolder + " is not a directory");
        return refused(Refusal::Kind::backupFailed,
                       "cannot create " + backupsFolder + ": " + systemText(folder.error().error));
    }
    const int fd = folder->get();
    const std::string stem = stemOf(settingsFile) + "." + backupStamp(now);
    const auto uuid = randomUuidString();
    // A leading dot keeps the unfinished backup hidden; without a UUID the write below is not
    // attempted.
    const std::string temporary = "." + stem + "." + uuid.value_or("0") + ".tmp";
    if (!uuid || ExclusiveWrite::at(fd, temporary, bytes, 0600) != 0)
        return refused(Refusal::Kind::backupFailed,
                       "cannot write " + backupsFolder + "/" + temporary + ": " + systemText(errno));
    for (int i = 0; i <= kMaxBackupSuffix; ++i) {
        const std::string candidate = i == 0 ? stem + ".json" : stem + "~" + std::to_string(i) + ".json";
        // Never over an existing backup.
        if (::renameat2(fd, temporary.c_str(), fd, candidate.c_str(), RENAME_NOREPLACE) == 0) {
            // A backup that does not read back identically is reported but stays in place.
            if (contentAt(fd, candidate) != bytes)
                return refused(Refusal::Kind::backupFailed,
                               "backup at " + backupsFolder + "/" + candidate + " does not read back byte-identical");
            return backupsFolder + "/" + candidate;
        }
        const int err = errno;
        // An EEXIST on the last suffix, or any other error, removes the temporary file and
        // refuses.
        if (err == EEXIST && i < kMaxBackupSuffix) continue;
        ::unlinkat(fd, temporary.c_str(), 0);
        return refused(Refusal::Kind::backupFailed, "cannot place backup in " + backupsFolder + ": " + systemText(err));
    }
    return refused(Refusal::Kind::backupFailed, "cannot place backup in " + backupsFolder);
}

std::expected<void, Refusal> commitSettingsWrite(std::string_view bytes, const std::string& target,
                                                 const std::string& below, const std::optional<std::string>& before,
                                                 const std::string& backupsFolder, Clock::time_point now) {
    const std::string folderPath = LexicalPath::parentFolder(target);
    const std::string name = LexicalPath::lastComponent(target);
    auto folder = OnboardingFileIO::openFolder(folderPath, below, true);
    if (!folder)
        return refused(Refusal::Kind::writeFailed,
                       "cannot open " + folderPath + ": " + systemText(folder.error().error));
    const int fd = folder->get();

    // What stands at the target now, without following a link.
    struct stat st {};
    const bool present = ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    // A link at the target is refused rather than followed, so the new bytes never land through a
    // link.
    if (present && !S_ISREG(st.st_mode))
        return refused(Refusal::Kind::writeFailed, target + " is a link or not a regular file");

    // A new file gets 0644; an existing one keeps all its permission bits, setuid, setgid and
    // sticky included.
    mode_t mode = 0644;
    if (before) {
        if (present) mode = st.st_mode & 07777;
        // The backup comes first, so when it fails no temporary file exists and the target is
        // untouched.
        if (auto backup = writeBackup(*before, target, backupsFolder, now); !backup)
            return std::unexpected(backup.error());
    }

    const auto uuid = randomUuidString();
    const std::string temporary = "." + name + ".vl-" + uuid.value_or("0") + ".tmp";
    if (!uuid || ExclusiveWrite::at(fd, temporary, bytes, mode) != 0)
        return refused(Refusal::Kind::writeFailed, "cannot create temp file in " + folderPath);

    // The change check: an editor may have saved the file since the caller
    // read it. A link put there since counts as a change.
    struct stat now_st {};
    const bool presentNow = ::fstatat(fd, name.c_str(), &now_st, AT_SYMLINK_NOFOLLOW) == 0;
    const std::optional<std::string> current = presentNow ? contentAt(fd, name) : std::nullopt;
    // Target there now: it must read back as data equal to `before`. Target absent: this passes
    // only when the caller read nothing.
    const bool unchanged = presentNow ? (current && before && *current == *before) : !before;
    if (!unchanged) {
        ::unlinkat(fd, temporary.c_str(), 0);
        return refused(Refusal::Kind::changedDuringWrite);
    }
    if (::renameat(fd, temporary.c_str(), fd, name.c_str()) != 0) {
        const int err = errno;
        ::unlinkat(fd, temporary.c_str(), 0);
        return refused(Refusal::Kind::writeFailed, systemText(err));
    }
    ::fsync(fd);
    return {};
}

}  // namespace qevkit::QevInjectHookInstaller
