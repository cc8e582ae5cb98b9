/*
 * Creates a file exclusively relative to a folder descriptor, fixes its mode, writes, syncs and
 * closes it; any failure after creation removes the file again, so callers find either a complete
 * file or none.
 */
#include "qevkit/surfaces/settingswrite/exclusive_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qevkit::ExclusiveWrite {

int at(int folderFd, const std::string& name, std::string_view bytes, mode_t mode) {
    const int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // With O_EXCL and O_NOFOLLOW an existing name, a link included, fails here and is left
    // untouched.
    if (fd < 0) return errno;  // nothing was created, so nothing is removed
    auto discard = [&](int err) {
        ::close(fd);
        ::unlinkat(folderFd, name.c_str(), 0);
        // Restored because close and unlinkat may overwrite errno.
        errno = err;
        return err;
    };
    // The creation mask must not narrow the mode.
    if (::fchmod(fd, mode) != 0) return discard(errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A write of zero bytes is reported as EIO rather than retried forever.
        if (n <= 0) return discard(n < 0 ? errno : EIO);
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return discard(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlinkat(folderFd, name.c_str(), 0);
        errno = err;
        return err;
    }
    return 0;
}

}  // namespace qevkit::ExclusiveWrite
