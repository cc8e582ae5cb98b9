#pragma once
#include <sys/types.h>

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace qevkit {

// The guarded write of an agent's settings file: a byte-verified backup of
// what was there in our own folder, the new bytes in an exclusive temporary
// file beside the target with the target's mode, synced, a check that the
// target still holds what the caller read, and only then the rename.
namespace QevInjectHookInstaller {

struct Refusal {
    enum class Kind { writeFailed, backupFailed, changedDuringWrite };
    Kind kind = Kind::writeFailed;
    std::string text;  // writeFailed, backupFailed

    // writeFailed("…"), backupFailed("…") or changedDuringWrite.
    std::string description() const;
    bool operator==(const Refusal&) const = default;
};

using Clock = std::chrono::system_clock;

// 20250102T030405Z: the instant in UTC.
std::string backupStamp(Clock::time_point now);

// Creates `path` exclusively (nothing may be there, a link neither), with
// exactly `mode`, all bytes synced. On a failure after creating it the file
// is removed; true when it is complete on disk.
bool writeExclusive(std::string_view bytes, const std::string& path, mode_t mode);

// Keeps `bytes` as <stem>.<stamp>.json in `backupsFolder` (made 0700, links
// refused), or <stem>.<stamp>~1.json up to ~63 when taken; never replaces a
// backup. The path of the backup once it reads back byte for byte.
std::expected<std::string, Refusal> writeBackup(std::string_view bytes, const std::string& settingsFile,
                                                const std::string& backupsFolder, Clock::time_point now);

// Writes `bytes` over `target`, which must lie below `below` (the project or
// the home folder; folders on the way are made 0700 and links refused).
// `before` is what the caller read from the target, nothing when it did not
// exist; it is backed up first. A target that changed since, or that is a
// link or no regular file, is refused and left untouched.
std::expected<void, Refusal> commitSettingsWrite(std::string_view bytes, const std::string& target,
                                                 const std::string& below, const std::optional<std::string>& before,
                                                 const std::string& backupsFolder, Clock::time_point now);

}  // namespace QevInjectHookInstaller

}  // namespace qevkit
