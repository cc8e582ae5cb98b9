/*
 * Writes a file by creating a temporary in the same folder, filling and syncing it, and then
 * moving it to the final name without replacing an existing one. writeWhole drives the steps.
 * writeAll handles partial writes, and moveWithoutReplacing supplies the no-replace move with a
 * link-based fallback. Each failure reports its stage and errno and removes the temporary name.
 */
#include "qevkit/review/verdicts/exclusive_create.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "qevkit/foundation/files/unique_fd.h"

namespace qevkit::ExclusiveCreate {

namespace {

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // write may take fewer bytes than asked. The loop resumes after the bytes written and
        // retries when interrupted by a signal (EINTR).
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A move that fails with EEXIST instead of replacing. File systems without
// the no-replace rename get the same through a hard link, which also never
// replaces, and the removal of the temporary name.
int moveWithoutReplacing(int folderFd, const std::string& from, const std::string& to) {
    if (::renameat2(folderFd, from.c_str(), folderFd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only EINVAL and ENOSYS, which mean the flag or call is not supported here, fall back to
    // linking. Any other error, such as EEXIST, is returned as is.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::linkat(folderFd, from.c_str(), folderFd, to.c_str(), 0) != 0) return errno;
    ::unlinkat(folderFd, from.c_str(), 0);
    return 0;
}

}  // namespace

std::expected<void, Failure> writeWhole(int folderFd, const std::string& name, const std::string& temporaryName,
                                        std::string_view data, mode_t mode) {
    // O_EXCL makes a leftover temporary name fail instead of being reused, and O_NOFOLLOW refuses
    // a link at that name.
    UniqueFd fd(::openat(folderFd, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd) return std::unexpected(Failure{Failure::Stage::temporary, errno});
    // Closes the descriptor before unlinking, so every failure after the open removes the
    // temporary name.
    auto discard = [&](Failure::Stage stage, int error) {
        fd.reset();
        ::unlinkat(folderFd, temporaryName.c_str(), 0);
        return std::unexpected(Failure{stage, error});
    };
    if (!writeAll(fd.get(), data)) return discard(Failure::Stage::write, errno);
    if (::fsync(fd.get()) != 0) return discard(Failure::Stage::write, errno);
    // release hands the descriptor to close so UniqueFd will not close it again. A close error is
    // still treated as a failed write.
    if (::close(fd.release()) != 0) return discard(Failure::Stage::write, errno);
    if (const int error = moveWithoutReplacing(folderFd, temporaryName, name); error != 0)
        return discard(Failure::Stage::move, error);
    ::fsync(folderFd);
    return {};
}

}  // namespace qevkit::ExclusiveCreate
