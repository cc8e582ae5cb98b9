#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/guarded_replace.h"
#include "qevkit/foundation/files/replace_batch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <vector>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/random_uuid.h"
#include "qevkit/foundation/files/writes_under_way.h"

namespace qevkit::OnboardingFileIO {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

std::unexpected<Failure> fail(Failure::Kind kind, int error) { return std::unexpected(Failure{kind, error}); }
std::unexpected<Failure> folderFailure(int error) { return fail(Failure::Kind::folder, error); }

// A link the system itself placed: root's link in a root-owned folder that
// nobody else may write to.
bool isSystemLink(int folderFd, const struct stat& link) {
    if (link.st_uid != 0) return false;
    struct stat folder {};
    if (::fstat(folderFd, &folder) != 0) return false;
    return S_ISDIR(folder.st_mode) && folder.st_uid == 0 && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Which links a walk may follow: the system's own links matter only on the
// way down from "/"; below a project root every link is the user's (or a
// cloned repository's) and is refused, whoever owns it.
enum class SystemLinks { follow, refuse };

// Opens one component below `fd`; the error number on failure.
std::expected<int, int> openComponent(int fd, const std::string& name, bool createMissing, SystemLinks links) {
    int next = ::openat(fd, name.c_str(), kFolderFlags | O_NOFOLLOW);
    if (next >= 0) return next;
    const int openError = errno;

    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        const int statError = errno;
        if (statError != ENOENT) return std::unexpected(statError);
        if (!createMissing) return std::unexpected(ENOENT);
        if (::mkdirat(fd, name.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) return std::unexpected(errno);
        next = ::openat(fd, name.c_str(), kFolderFlags | O_NOFOLLOW);
        if (next < 0) return std::unexpected(errno);
        return next;
    }
    if (!S_ISLNK(st.st_mode)) {
        // Another writer made it between our open and our look: open it now.
        if (openError == ENOENT && S_ISDIR(st.st_mode)) {
            next = ::openat(fd, name.c_str(), kFolderFlags | O_NOFOLLOW);
            if (next < 0) return std::unexpected(errno);
            return next;
        }
        return std::unexpected(openError);
    }
    if (links == SystemLinks::refuse || !isSystemLink(fd, st)) return std::unexpected(ENOTDIR);
    next = ::openat(fd, name.c_str(), kFolderFlags);
    if (next < 0) return std::unexpected(errno);
    return next;
}

bool isSingleComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

Result<UniqueFd> walk(UniqueFd from, const std::vector<std::string>& components, bool createMissing,
                      SystemLinks links) {
    UniqueFd current = std::move(from);
    for (const auto& component : components) {
        if (component.empty() || component == ".") continue;
        if (component == "..") return folderFailure(EINVAL);
        auto next = openComponent(current.get(), component, createMissing, links);
        if (!next) return folderFailure(next.error());
        current.reset(*next);
    }
    return current;
}

}  // namespace

Result<UniqueFd> walkRefusingUserLinks(UniqueFd from, const std::vector<std::string>& components, bool createMissing) {
    return walk(std::move(from), components, createMissing, SystemLinks::follow);
}

Result<UniqueFd> openFolderRefusingUserLinks(const std::string& path, bool createMissing) {
    UniqueFd root(::open("/", kFolderFlags));
    if (!root) return folderFailure(errno);
    return walkRefusingUserLinks(std::move(root), LexicalPath::absoluteComponents(path), createMissing);
}

Result<UniqueFd> openFolder(const std::string& path, const std::string& root, bool createMissing) {
    const auto rootParts = LexicalPath::absoluteComponents(root);
    const auto pathParts = LexicalPath::absoluteComponents(path);
    if (pathParts.size() < rootParts.size() || !std::equal(rootParts.begin(), rootParts.end(), pathParts.begin()))
        return folderFailure(EINVAL);
    UniqueFd rootFd(::open(LexicalPath::joinAbsolute(rootParts).c_str(), kFolderFlags));
    if (!rootFd) return folderFailure(errno);
    return walk(std::move(rootFd), std::vector<std::string>(pathParts.begin() + rootParts.size(), pathParts.end()),
                createMissing, SystemLinks::refuse);
}

Result<void> replaceAtomically(std::string_view data, const std::string& name, int folderFd, mode_t mode) {
    return replaceAtomically(std::span<const std::string_view>(&data, 1), name, folderFd, mode);
}

namespace {

// Writes the pieces in order, as many at once as one call takes (a long
// export is many thousands of pieces); the error, or 0.
int writeAll(int fd, std::span<const std::string_view> pieces) {
    std::vector<iovec> batch;
    batch.reserve(std::min<std::size_t>(pieces.size(), IOV_MAX));
    std::size_t next = 0;  // the first piece not written whole
    std::size_t done = 0;  // bytes of it written
    while (true) {
        while (next < pieces.size() && pieces[next].size() == done) {
            ++next;
            done = 0;
        }
        if (next == pieces.size()) return 0;
        batch.clear();
        for (std::size_t i = next; i < pieces.size() && batch.size() < IOV_MAX; ++i) {
            std::string_view piece = pieces[i];
            if (i == next) piece.remove_prefix(done);
            if (!piece.empty()) batch.push_back({const_cast<char*>(piece.data()), piece.size()});
        }
        errno = 0;
        const ssize_t n = ::writev(fd, batch.data(), static_cast<int>(batch.size()));
        // A write of nothing without an error still means the data is short.
        if (n <= 0) return (n < 0 && errno != 0) ? errno : EIO;
        for (auto left = static_cast<std::size_t>(n); left > 0;) {
            const std::size_t rest = pieces[next].size() - done;
            if (left < rest) {
                done += left;
                break;
            }
            left -= rest;
            ++next;
            done = 0;
        }
    }
}

}  // namespace

Result<std::string> writeTemporary(std::span<const std::string_view> pieces, const std::string& name, int folderFd,
                                   mode_t mode, bool sync) {
    if (!isSingleComponent(name)) return fail(Failure::Kind::open, EINVAL);
    auto uuid = randomUuidString();
    if (!uuid) return fail(Failure::Kind::open, uuid.error());
    std::string temporary = "." + name + "." + *uuid;

    UniqueFd file(
        ::openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
    if (!file) return fail(Failure::Kind::open, errno);
    auto discard = [&] { ::unlinkat(folderFd, temporary.c_str(), 0); };

    if (mode != kPrivateFileMode && ::fchmod(file.get(), mode) != 0) {
        const int err = errno;
        file.reset();
        discard();
        return fail(Failure::Kind::open, err);
    }

    int writeError = writeAll(file.get(), pieces);
    // A failed sync means the bytes may never reach the disk: moving such a
    // file over the target could lose the old contents after a crash.
    if (sync && writeError == 0 && ::fsync(file.get()) != 0 && errno != EINVAL) writeError = errno;
    file.reset();

    if (writeError != 0) {
        discard();
        return fail(Failure::Kind::write, writeError);
    }
    return temporary;
}

namespace {

// The replace, asking `unchanged` (when given) just before the rename; false
// when it said no and the target was left alone.
Result<bool> replaceGuarded(std::span<const std::string_view> pieces, const std::string& name, int folderFd,
                            mode_t mode, const std::function<bool()>* unchanged) {
    const WritesUnderWay::Scope underWay;
    auto written = writeTemporary(pieces, name, folderFd, mode, true);
    if (!written) return std::unexpected(written.error());
    const std::string& temporary = *written;
    auto discard = [&] { ::unlinkat(folderFd, temporary.c_str(), 0); };
    if (unchanged && !(*unchanged)()) {
        discard();
        return false;
    }
    if (::renameat(folderFd, temporary.c_str(), folderFd, name.c_str()) != 0) {
        const int err = errno;
        discard();
        return fail(Failure::Kind::rename, err);
    }
    // The rename lives in the folder: unsynced, a crash could bring back the
    // old file (or none) after the write was reported done.
    ::fsync(folderFd);
    sweepStaleTemporaries(folderFd, [&name](std::string_view entry) { return isTemporaryOf(entry, name); });
    return true;
}

}  // namespace

Result<void> replaceAtomically(std::span<const std::string_view> pieces, const std::string& name, int folderFd,
                               mode_t mode) {
    auto replaced = replaceGuarded(pieces, name, folderFd, mode, nullptr);
    if (!replaced) return std::unexpected(replaced.error());
    return {};
}

Result<bool> replaceAtomicallyIfUnchanged(std::string_view data, const std::string& name, int folderFd, mode_t mode,
                                          const std::function<bool()>& unchanged) {
    return replaceGuarded(std::span<const std::string_view>(&data, 1), name, folderFd, mode, &unchanged);
}

bool isTemporaryOf(std::string_view entry, std::string_view name) {
    // "." + name + "." + 36 characters of UUID.
    if (entry.size() != name.size() + 38 || entry[0] != '.' || entry.substr(1, name.size()) != name ||
        entry[name.size() + 1] != '.')
        return false;
    return isUuidString(entry.substr(name.size() + 2));
}

std::size_t sweepStaleTemporaries(int folderFd, const std::function<bool(std::string_view)>& isOwn,
                                  std::chrono::seconds olderThan) {
    // The listing takes a descriptor of its own: the caller's stays open.
    const int listingFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listingFd < 0) return 0;
    DIR* listing = ::fdopendir(listingFd);
    if (!listing) {
        ::close(listingFd);
        return 0;
    }
    const std::time_t cutoff = std::time(nullptr) - static_cast<std::time_t>(olderThan.count());
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view entryName(entry->d_name);
        if (!isOwn(entryName)) continue;
        struct stat st {};
        if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_mtim.tv_sec < cutoff) stale.emplace_back(entryName);
    }
    ::closedir(listing);
    std::size_t removed = 0;
    for (const std::string& entry : stale)
        if (::unlinkat(folderFd, entry.c_str(), 0) == 0) ++removed;
    return removed;
}

std::size_t sweepStaleTemporariesOf(const std::string& path) {
    auto parts = LexicalPath::absoluteComponents(path);
    if (parts.empty() || !isSingleComponent(parts.back())) return 0;
    const std::string name = parts.back();
    parts.pop_back();
    auto folder = openFolderRefusingUserLinks(LexicalPath::joinAbsolute(parts), false);
    if (!folder) return 0;
    return sweepStaleTemporaries(folder->get(), [&name](std::string_view entry) { return isTemporaryOf(entry, name); });
}

Result<UniqueFd> openPrivateFolder(const std::string& path) {
    UniqueFd root(::open("/", kFolderFlags));
    if (!root) return folderFailure(errno);
    auto folder = walkRefusingUserLinks(std::move(root), LexicalPath::absoluteComponents(path), true);
    if (!folder) return std::unexpected(folder.error());

    struct stat st {};
    if (::fstat(folder->get(), &st) != 0) return folderFailure(errno);
    if ((st.st_mode & 07777) != kPrivateFolderMode && ::fchmod(folder->get(), kPrivateFolderMode) != 0)
        return folderFailure(errno);
    return folder;
}

Result<void> writePrivately(std::string_view data, const std::string& path) {
    auto parts = LexicalPath::absoluteComponents(path);
    // Checked before the folder is touched, so "/" never has its mode changed.
    if (parts.empty() || !isSingleComponent(parts.back())) return fail(Failure::Kind::open, EINVAL);
    const std::string name = parts.back();
    parts.pop_back();
    // "/" itself is never made private.
    if (parts.empty()) return fail(Failure::Kind::open, EINVAL);

    auto folder = openPrivateFolder(LexicalPath::joinAbsolute(parts));
    if (!folder) return std::unexpected(folder.error());
    return replaceAtomically(data, name, folder->get(), kPrivateFileMode);
}

}  // namespace qevkit::OnboardingFileIO
