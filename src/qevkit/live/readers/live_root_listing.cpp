/*
 * Lists a session folder with POSIX opendir and readdir, skipping "." and "..", either as bare
 * names or with each entry's own type and modification time, taken by fstatat relative to the open
 * folder. A failed listing becomes `missing` only for "no such file or directory" and `unreadable`
 * with the system's message otherwise. listEntries and listAttributedEntries wrap the two listings
 * for the walkers: they return nothing for a missing or unreadable folder and add an unreadable
 * one to the scan's list once per path.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "qevkit/foundation/core/file_time.h"
#include "qevkit/live/readers/live_monitor.h"

namespace qevkit {

namespace {

// Closing through unique_ptr means every return from eachEntry, including the early error returns
// inside the loop, closes the folder.
struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Every entry name but "." and "..", in the order the file system gives them.
template <class OnEntry>
std::error_code eachEntry(const std::string& path, OnEntry onEntry) {
    DirHandle dir(::opendir(path.c_str()));
    if (!dir) return {errno, std::generic_category()};
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart;
        // without this reset a stale errno from earlier code would turn a normal end into a
        // failure.
        errno = 0;
        struct dirent* e = ::readdir(dir.get());
        if (!e) {
            if (errno != 0) return {errno, std::generic_category()};
            return {};
        }
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        // The open folder's descriptor is passed so callers can stat the entry by its bare name,
        // without building the full path.
        onEntry(::dirfd(dir.get()), std::string(name));
    }
}

}  // namespace

LiveRootListing LiveMonitor::classifyListingError(const std::error_code& error) {
    // Only ENOENT counts as missing; for example EACCES or ENOTDIR gives `unreadable` with the
    // message text.
    if (error == std::errc::no_such_file_or_directory) return LiveRootListing::missing();
    return LiveRootListing::unreadable(error.message());
}

LiveRootListing LiveMonitor::listRoot(const std::string& path) {
    std::vector<std::string> names;
    auto error = eachEntry(path, [&](int, std::string name) { names.push_back(std::move(name)); });
    if (error) return classifyListingError(error);
    return LiveRootListing::listed(std::move(names));
}

LiveMonitor::AttributedListing LiveMonitor::listRootWithAttributes(const std::string& path) {
    std::vector<AttributedEntry> entries;
    std::vector<std::string> names;
    auto error = eachEntry(path, [&](int dirFd, std::string name) {
        // The entry starts as a plain file with no date; if fstatat fails it stays that way and is
        // still listed.
        AttributedEntry entry{name, false, false, std::nullopt};
        struct stat st {};
        // The entry itself: a link is reported as a link, for the walker to follow.
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.isDirectory = S_ISDIR(st.st_mode);
            entry.isSymbolicLink = S_ISLNK(st.st_mode);
            entry.modificationDate = timePointOf(st.st_mtim);
        }
        names.push_back(std::move(name));
        entries.push_back(std::move(entry));
    });
    // Entries gathered before a mid-listing error are discarded; only the classification is
    // returned.
    if (error) return {classifyListingError(error), {}};
    return {LiveRootListing::listed(std::move(names)), std::move(entries)};
}

void LiveMonitor::recordUnreadable(const std::string& path, const std::string& surface, const std::string& reason,
                                   UnreadableRoots& unreadable) {
    // The match is on the exact path string, so "a/b" and "a/b/" would give two records.
    for (const auto& r : unreadable)
        if (r.path == path) return;
    unreadable.push_back({path, surface, reason});
}

std::optional<std::vector<LiveMonitor::AttributedEntry>> LiveMonitor::listAttributedEntries(
    const std::string& path, const std::string& surface, UnreadableRoots& unreadable) {
    auto result = listRootWithAttributes(path);
    switch (result.listing.kind) {
        case LiveRootListing::Kind::listed: return std::move(result.entries);
        case LiveRootListing::Kind::unreadable:
            recordUnreadable(path, surface, result.listing.reason, unreadable);
            break;
        // A missing folder returns nothing and records nothing.
        case LiveRootListing::Kind::missing: break;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> LiveMonitor::listEntries(const std::string& path, const std::string& surface,
                                                                 UnreadableRoots& unreadable) {
    auto listing = listRoot(path);
    switch (listing.kind) {
        case LiveRootListing::Kind::listed: return std::move(listing.names);
        case LiveRootListing::Kind::unreadable: recordUnreadable(path, surface, listing.reason, unreadable); break;
        case LiveRootListing::Kind::missing: break;
    }
    return std::nullopt;
}

}  // namespace qevkit
