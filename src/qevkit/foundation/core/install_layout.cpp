/*
 * Computes install folders from the configured layout. The program's folder gives the prefix by
 * climbing as many levels as binDir is deep; each resource, helper or module folder is the
 * matching configured folder under that prefix, plus "vantorel".
 */
#include "qevkit/foundation/core/install_layout.h"

#include <filesystem>

namespace qevkit {

namespace {

namespace fs = std::filesystem;

std::string under(const std::string& prefix, const std::string& folder) {
    const fs::path named(folder);
    // An absolute configured folder ignores the prefix; a relative one is joined and normalized:
    // "/usr" and "share" give "/usr/share".
    return (named.is_absolute() ? named : fs::path(prefix) / named).lexically_normal().string();
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

InstallLayout InstallLayout::configured() {
    // These folders are fixed when the program is built.
    return {VANTOREL_INSTALL_BINDIR, VANTOREL_INSTALL_LIBEXECDIR, VANTOREL_INSTALL_DATADIR, VANTOREL_INSTALL_LIBDIR};
}

std::string InstallLayout::prefixOf(const std::string& programFolder) const {
    fs::path prefix = fs::path(withoutTrailingSlash(programFolder)).lexically_normal();
    // An absolute binDir climbs one level.
    std::size_t depth = 1;
    if (!fs::path(binDir).is_absolute()) {
        depth = 0;
        for (const fs::path& part : fs::path(binDir).lexically_normal())
            if (!part.empty() && part != ".") ++depth;
        // An empty binDir still climbs one level.
        if (depth == 0) depth = 1;
    }
    // Stops at the root: "/bin" with depth 2 gives "/".
    for (std::size_t i = 0; i < depth && prefix.has_relative_path(); ++i) prefix = prefix.parent_path();
    return withoutTrailingSlash(prefix.string());
}

std::string InstallLayout::resourceFolder(const std::string& prefix) const {
    return withoutTrailingSlash(under(prefix, dataDir) + "/vantorel");
}

std::string InstallLayout::helperFolder(const std::string& prefix) const {
    return withoutTrailingSlash(under(prefix, libexecDir) + "/vantorel");
}

std::string InstallLayout::moduleFolder(const std::string& prefix) const {
    return withoutTrailingSlash(under(prefix, libDir) + "/vantorel");
}

}  // namespace qevkit
