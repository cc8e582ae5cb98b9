/*
 * Thin wrappers over directory listing and lstat that report failure as an empty list, none or
 * false instead of an error. The directory handle sits in a unique_ptr with a closedir deleter, so
 * it is closed on every return. readdir gives names in no fixed order, which is why callers sort
 * them.
 */
#include "qevkit/continuity/handoff/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "qevkit/foundation/core/file_time.h"

namespace qevkit::FolderListing {

std::vector<std::string> names(const std::string& folder) {
    std::vector<std::string> out;
    struct Closer {
        void operator()(DIR* d) const { ::closedir(d); }
    };
    std::unique_ptr<DIR, Closer> dir(::opendir(folder.c_str()));
    if (!dir) return out;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") out.emplace_back(name);
    }
    return out;
}

std::optional<TimePoint> modified(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return timePointOf(info.st_mtim);
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace qevkit::FolderListing
