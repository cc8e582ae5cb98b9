/*
 * Opens a shared library and resolves, into the matching member, each function that
 * APPUPDATE_ARCHIVE_FUNCTIONS lists, looking each up under its "archive_" name. The first function
 * that cannot be resolved ends the open with that error.
 */
#include "appupdate/updater/install/archive_library.h"

#include "qevkit/foundation/core/lazy_library.h"

namespace appupdate {

std::expected<ArchiveLibrary, std::string> ArchiveLibrary::open(const std::string& soname) {
    const auto handle = qevkit::openLazyLibrary(soname);
    if (!handle) return std::unexpected(handle.error());
    ArchiveLibrary library;
    std::string problem;
// Each expansion returns at once when a name is missing, leaving the remaining functions
// unresolved.
#define APPUPDATE_ARCHIVE_RESOLVE(name)                                                         \
    if (!qevkit::resolveLazyFunction(*handle, soname, "archive_" #name, library.name, problem)) \
        return std::unexpected(problem);
    APPUPDATE_ARCHIVE_FUNCTIONS(APPUPDATE_ARCHIVE_RESOLVE)
#undef APPUPDATE_ARCHIVE_RESOLVE
    return library;
}

// A function-local static is initialized once, even with concurrent callers. A failure is cached
// as well, so every later call returns the same error without retrying.
const std::expected<ArchiveLibrary, std::string>& archiveLibrary() {
    // The soname of the ABI this program was compiled against.
    static const std::expected<ArchiveLibrary, std::string> library = ArchiveLibrary::open("libarchive.so.13");
    return library;
}

}  // namespace appupdate
