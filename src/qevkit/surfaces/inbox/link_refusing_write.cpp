/*
 * Writes a file by atomic replacement into an opened folder, refusing a target name that is a link
 * or anything other than a regular file. write and writeOwn differ only in how OnboardingFileIO
 * opens the folder. writePath splits a path into folder and name, then calls write.
 */
#include "qevkit/surfaces/inbox/link_refusing_write.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "qevkit/foundation/core/lexical_path.h"

namespace qevkit::LinkRefusingWrite {

using OnboardingFileIO::Failure;

namespace {

OnboardingFileIO::Result<void> writeInto(int folderFd, const std::string& name, std::string_view bytes, mode_t mode) {
    struct stat leaf {};
    // Checked without following links. A link fails with ELOOP, and a folder or other non-regular
    // entry fails with EISDIR. A missing name is accepted, and any other lookup error returns its
    // errno.
    if (::fstatat(folderFd, name.c_str(), &leaf, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(leaf.st_mode)) return std::unexpected(Failure{Failure::Kind::open, ELOOP});
        if (!S_ISREG(leaf.st_mode)) return std::unexpected(Failure{Failure::Kind::open, EISDIR});
    } else if (errno != ENOENT) {
        return std::unexpected(Failure{Failure::Kind::open, errno});
    }
    return OnboardingFileIO::replaceAtomically(bytes, name, folderFd, mode);
}

}  // namespace

OnboardingFileIO::Result<void> write(const std::string& anchor, const std::string& folder, const std::string& name,
                                     std::string_view bytes, mode_t mode) {
    auto opened = OnboardingFileIO::openFolder(folder, anchor, true);
    if (!opened) return std::unexpected(opened.error());
    return writeInto(opened->get(), name, bytes, mode);
}

OnboardingFileIO::Result<void> writeOwn(const std::string& folder, const std::string& name, std::string_view bytes,
                                        mode_t mode) {
    auto opened = OnboardingFileIO::openPrivateFolder(folder);
    if (!opened) return std::unexpected(opened.error());
    return writeInto(opened->get(), name, bytes, mode);
}

OnboardingFileIO::Result<void> writePath(const std::string& anchor, const std::string& path, std::string_view bytes,
                                         mode_t mode) {
    // The path is made absolute before splitting; a path whose last component comes out empty
    // fails with EINVAL before any folder is opened.
    const std::string standard = LexicalPath::absolute(path);
    const std::string name = LexicalPath::lastComponent(standard);
    if (name.empty()) return std::unexpected(Failure{Failure::Kind::open, EINVAL});
    return write(anchor, LexicalPath::parentFolder(standard), name, bytes, mode);
}

}  // namespace qevkit::LinkRefusingWrite
