#pragma once
#include <archive.h>
#include <archive_entry.h>

#include <expected>
#include <string>

namespace appupdate {

// The libarchive functions the unpacking calls, without their "archive_"
// prefix.
#define APPUPDATE_ARCHIVE_FUNCTIONS(X)                                                                                 \
    X(read_new)                                                                                                        \
    X(read_free) X(read_support_filter_gzip) X(read_support_format_tar) X(read_open_filename) X(read_next_header)      \
        X(read_data) X(error_string) X(entry_pathname) X(entry_hardlink) X(entry_mode) X(entry_filetype) X(entry_size) \
            X(entry_symlink) X(entry_perm)

struct ArchiveLibrary {
#define APPUPDATE_ARCHIVE_MEMBER(name) decltype(&::archive_##name) name = nullptr;
    APPUPDATE_ARCHIVE_FUNCTIONS(APPUPDATE_ARCHIVE_MEMBER)
#undef APPUPDATE_ARCHIVE_MEMBER

    // The library under `soname` with its functions resolved, or why not.
    static std::expected<ArchiveLibrary, std::string> open(const std::string& soname);
};

// libarchive for the process, opened when an update is first unpacked: it
// and the six compression and XML libraries it brings are not loaded at
// every start for a step most runs never take. Opened once; thread-safe.
const std::expected<ArchiveLibrary, std::string>& archiveLibrary();

}  // namespace appupdate
