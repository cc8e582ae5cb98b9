#include "qevkit/foundation/files/private_database_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/unique_fd.h"

namespace qevkit::PrivateDatabaseFile {

std::expected<std::string, Failure> prepare(const std::string& path) {
    const std::string standard = LexicalPath::standardize(LexicalPath::absolute(path));
    const std::string folder = LexicalPath::parentFolder(standard);
    const std::string name = LexicalPath::lastComponent(standard);

    auto opened = OnboardingFileIO::openFolderRefusingUserLinks(folder, true);
    if (!opened) return std::unexpected(Failure{Failure::Kind::folderRefused, opened.error().error});
    const UniqueFd folderFd = std::move(*opened);
    {
        const UniqueFd file(
            ::openat(folderFd.get(), name.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CREAT | O_CLOEXEC, 0600));
        if (!file) {
            const int err = errno;
            if (err == ELOOP) return std::unexpected(Failure{Failure::Kind::linkRefused, err});
            return std::unexpected(Failure{Failure::Kind::openFailed, err});
        }
        struct stat status {};
        if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
            return std::unexpected(Failure{Failure::Kind::notARegularFile, 0});
        if ((status.st_mode & 07777) != 0600) ::fchmod(file.get(), 0600);
    }
    char buffer[1024];
    const std::string link = "/proc/self/fd/" + std::to_string(folderFd.get());
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer - 1)
        return std::unexpected(Failure{Failure::Kind::folderPath, length < 0 ? errno : ENAMETOOLONG});
    const std::string realFolder(buffer, static_cast<std::size_t>(length));
    return (realFolder == "/" ? "" : realFolder) + "/" + name;
}

}  // namespace qevkit::PrivateDatabaseFile
