/*
 * Takes the exclusive lock file beside a path. The path's parent is opened as a private folder,
 * and `<name>.lock` is opened or created in it without following a final link and checked to be a
 * regular file. Then flock is retried without blocking until it succeeds or the patience runs out.
 */
#include "qevkit/foundation/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "qevkit/foundation/core/lexical_path.h"

namespace qevkit::FileLock {

namespace {

using OnboardingFileIO::Failure;

std::unexpected<Failure> fail(Failure::Kind kind, int error) { return std::unexpected(Failure{kind, error}); }

constexpr auto kRetry = std::chrono::milliseconds(5);

}  // namespace

OnboardingFileIO::Result<UniqueFd> beside(const std::string& path, std::chrono::milliseconds patience) {
    auto parts = LexicalPath::absoluteComponents(path);
    // A path with no components, or one ending in "..", has no last name to put ".lock" beside.
    if (parts.empty() || parts.back() == "..") return fail(Failure::Kind::open, EINVAL);
    const std::string name = parts.back() + ".lock";
    parts.pop_back();
    auto folder = OnboardingFileIO::openPrivateFolder(LexicalPath::joinAbsolute(parts));
    if (!folder) return std::unexpected(folder.error());

    UniqueFd fd(::openat(folder->get(), name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                         OnboardingFileIO::kPrivateFileMode));
    // ELOOP from O_NOFOLLOW means the lock name is a link; that case is reported as ENOTDIR.
    if (!fd) return fail(Failure::Kind::open, errno == ELOOP ? ENOTDIR : errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return fail(Failure::Kind::open, errno);
    if (!S_ISREG(st.st_mode)) return fail(Failure::Kind::open, EINVAL);

    const auto giveUp = std::chrono::steady_clock::now() + patience;
    // Retrying every 5 ms instead of a blocking flock lets the wait end at `giveUp`; a patience of
    // zero still makes one attempt.
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return fail(Failure::Kind::open, errno);
        if (std::chrono::steady_clock::now() >= giveUp) return fail(Failure::Kind::open, EWOULDBLOCK);
        std::this_thread::sleep_for(kRetry);
    }
    return fd;
}

}  // namespace qevkit::FileLock
