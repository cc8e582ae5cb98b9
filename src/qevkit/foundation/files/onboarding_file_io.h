#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <exception>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/files/unique_fd.h"

namespace qevkit {

// Private, atomic writes of the application's files and of files it puts
// into users' projects. Folder walks open one component at a time from a
// descriptor and refuse every link a user could have made; the write goes to
// an exclusive temporary file beside the target, is synced and renamed over
// it. Every descriptor is opened close-on-exec.
namespace OnboardingFileIO {

struct Failure {
    enum class Kind { open, write, rename, folder };
    Kind kind;
    int error;  // errno of the call that failed
    bool operator==(const Failure&) const = default;
};

template <class T>
using Result = std::expected<T, Failure>;

inline constexpr mode_t kPrivateFolderMode = 0700;
inline constexpr mode_t kPrivateFileMode = 0600;

// Creates missing folders 0700, sets the receiving folder to 0700 and
// replaces the file atomically with mode 0600.
Result<void> writePrivately(std::string_view data, const std::string& path);

// The folder writePrivately writes into: walked from "/" refusing user
// links, missing folders created 0700, the folder itself set to 0700.
Result<UniqueFd> openPrivateFolder(const std::string& path);

// Walks from "/" (path standardised lexically first). A link is followed only
// when it is the system's own: owned by root in a root-owned folder that
// neither group nor others may write (/lib -> usr/lib); any other link fails
// with ENOTDIR.
Result<UniqueFd> openFolderRefusingUserLinks(const std::string& path, bool createMissing);

// Opens `root` as it is (links in it are followed) and walks the rest of
// `path` below it refusing user links.
Result<UniqueFd> openFolder(const std::string& path, const std::string& root, bool createMissing);

// Takes over `from`: it is closed when the walk moves on or fails.
Result<UniqueFd> walkRefusingUserLinks(UniqueFd from, const std::vector<std::string>& components, bool createMissing);

// `folderFd` stays open; `name` must be one component. The folder is synced
// after the rename, so the new name survives a crash, and the stale
// temporary files of `name` are swept.
Result<void> replaceAtomically(std::string_view data, const std::string& name, int folderFd, mode_t mode);
// The same with the file's bytes given as consecutive pieces, so a large
// text made in parts is never joined in memory.
Result<void> replaceAtomically(std::span<const std::string_view> pieces, const std::string& name, int folderFd,
                               mode_t mode);

// A temporary file replaceAtomically makes for `name`: ".<name>.<uuid>".
bool isTemporaryOf(std::string_view entry, std::string_view name);

// A write killed between creating its temporary file and renaming it leaves
// the file behind. No write in progress keeps one this long.
inline constexpr std::chrono::minutes kStaleTemporaryAge{10};

// Removes the regular files in the folder that `isOwn` claims and that were
// last changed more than `olderThan` ago; gives how many went.
std::size_t sweepStaleTemporaries(int folderFd, const std::function<bool(std::string_view entry)>& isOwn,
                                  std::chrono::seconds olderThan = kStaleTemporaryAge);
// The sweep of the stale temporary files of the file at `path`, for a
// store that opens it; nothing when its folder cannot be opened.
std::size_t sweepStaleTemporariesOf(const std::string& path);

}  // namespace OnboardingFileIO

namespace PrivateWriteReason {
// The platform's message for the failure's error number.
std::string of(const OnboardingFileIO::Failure& failure);
// Any other error: its own description.
std::string of(const std::exception& error);
}  // namespace PrivateWriteReason

struct PrivateWriteFailure {
    std::string reason;
    explicit PrivateWriteFailure(const OnboardingFileIO::Failure& f) : reason(PrivateWriteReason::of(f)) {}
    explicit PrivateWriteFailure(std::string r) : reason(std::move(r)) {}
    bool operator==(const PrivateWriteFailure&) const = default;
};

}  // namespace qevkit
