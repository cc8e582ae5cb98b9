/*
 * Creates a file under a name only while that name is free. The bytes go to a temporary file in
 * the same folder and are synced, then moved to the name by a move that refuses to replace. The
 * short form names the temporary with a random UUID. Once the temporary is opened, every later
 * failure removes it.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "qevkit/foundation/files/onboarding_exclusive_create.h"
#include "qevkit/foundation/files/random_uuid.h"
#include "qevkit/foundation/files/writes_under_way.h"

namespace qevkit::OnboardingFileIO {

namespace {

std::unexpected<Failure> exclusiveFailure(Failure::Kind kind, int error) {
    return std::unexpected(Failure{kind, error});
}

// Rejects any name that would leave the folder or name it: empty, ".", "..", or containing a
// slash.
bool isOneComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// A move that fails with EEXIST instead of replacing. File systems without
// the no-replace rename get the same through a hard link, which never
// replaces either, and the removal of the temporary name.
int moveKeepingTarget(int folderFd, const std::string& from, const std::string& to) {
    // EINVAL or ENOSYS means no no-replace rename on this file system; linkat then refuses a taken
    // name with EEXIST in the same way.
    if (::renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::linkat(folderFd, from.c_str(), folderFd, to.c_str(), 0) != 0) return errno;
    ::unlinkat(folderFd, from.c_str(), 0);
    return 0;
}

}  // namespace

Result<void> createExclusively(std::string_view data, const std::string& name, int folderFd, mode_t mode) {
    if (!isOneComponent(name)) return exclusiveFailure(Failure::Kind::open, EINVAL);
    auto uuid = randomUuidString();
    if (!uuid) return exclusiveFailure(Failure::Kind::open, uuid.error());
    // For example, "a.json" gets the temporary ".a.json.<uuid>", the form isTemporaryOf
    // recognises.
    return createExclusively(data, name, "." + name + "." + *uuid, folderFd, mode);
}

Result<void> createExclusively(std::string_view data, const std::string& name, const std::string& temporaryName,
                               int folderFd, mode_t mode) {
    if (!isOneComponent(name) || !isOneComponent(temporaryName) || temporaryName == name)
        return exclusiveFailure(Failure::Kind::open, EINVAL);
    // Taken already: nothing is written at all.
    struct stat st {};
    // A look before anything is written: a name already taken fails at once, and one taken later
    // still fails at the final move.
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return exclusiveFailure(Failure::Kind::rename, EEXIST);
    const WritesUnderWay::Scope underWay;

    UniqueFd file(
        ::openat(folderFd, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file) return exclusiveFailure(Failure::Kind::open, errno);
    auto discard = [&](Failure::Kind kind, int error) {
        file.reset();
        ::unlinkat(folderFd, temporaryName.c_str(), 0);
        return exclusiveFailure(kind, error);
    };
    // The creation mode passes through the umask; the file's mode is ours.
    if (::fchmod(file.get(), mode) != 0) return discard(Failure::Kind::open, errno);
    while (!data.empty()) {
        // Cleared so that a write of zero bytes, which sets no error, is reported as EIO.
        errno = 0;
        const ssize_t n = ::write(file.get(), data.data(), data.size());
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return discard(Failure::Kind::write, (n < 0 && errno != 0) ? errno : EIO);
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    // EINVAL from fsync means the file cannot be synced; the write goes on without it.
    if (::fsync(file.get()) != 0 && errno != EINVAL) return discard(Failure::Kind::write, errno);
    if (::close(file.release()) != 0) return discard(Failure::Kind::write, errno);
    if (const int error = moveKeepingTarget(folderFd, temporaryName, name); error != 0)
        return discard(Failure::Kind::rename, error);
    ::fsync(folderFd);
    return {};
}

}  // namespace qevkit::OnboardingFileIO
