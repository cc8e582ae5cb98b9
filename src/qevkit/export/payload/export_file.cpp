#include "qevkit/export/payload/export_file.h"

#include <cerrno>

#include "qevkit/foundation/core/lexical_path.h"

namespace qevkit::ExportFile {

OnboardingFileIO::Result<void> write(std::string_view data, const std::string& path) {
    return write(std::span<const std::string_view>(&data, 1), path);
}

OnboardingFileIO::Result<void> write(std::span<const std::string_view> pieces, const std::string& path) {
    using Failure = OnboardingFileIO::Failure;
    const std::size_t slash = path.rfind('/');
    if (path.empty() || path.front() != '/' || slash == std::string::npos || slash + 1 == path.size())
        return std::unexpected(Failure{Failure::Kind::open, EINVAL});
    const std::string name = path.substr(slash + 1);
    if (name == "." || name == "..") return std::unexpected(Failure{Failure::Kind::open, EINVAL});
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    auto fd = OnboardingFileIO::openFolder(folder, folder, false);
    if (!fd) return std::unexpected(fd.error());
    return OnboardingFileIO::replaceAtomically(pieces, name, fd->get(), OnboardingFileIO::kPrivateFileMode);
}

}  // namespace qevkit::ExportFile
