/*
 * Answers simple questions about items on disk and lists a folder tree depth first with POSIX
 * calls. Enumeration goes through a private recursive helper that silently skips what it cannot
 * open, so the public entry point first probes the root to tell an unlistable root apart from an
 * empty one.
 */
#include "qevkit/live/readers/store_item.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <string_view>

#include "qevkit/foundation/core/file_time.h"

namespace qevkit::StoreItem {

namespace {

// Lets unique_ptr close the directory stream on every return path, including the early returns in
// the recursion.
struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// Appends the items below `folder` (relative names prefixed by `prefix`).
void enumerateInto(const std::string& folder, const std::string& prefix, std::vector<std::string>& out) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return;
    while (struct dirent* e = ::readdir(dir.get())) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string relative = prefix + std::string(name);
        // The entry is recorded before any descent, so a subfolder's name always precedes its
        // contents.
        out.push_back(relative);
        std::string full = folder + "/" + std::string(name);
        struct stat st {};
        // lstat, not stat, so a link to a folder is listed but never followed; this also keeps
        // link cycles from recursing forever.
        if (::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) enumerateInto(full, relative + "/", out);
    }
}

}  // namespace

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<TimePoint> modificationDate(const std::string& path) {
    struct stat st {};
    // lstat reads the link's own time rather than its target's.
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return timePointOf(st.st_mtim);
}

std::optional<std::vector<std::string>> enumerateRecursively(const std::string& root) {
    std::unique_ptr<DIR, DirCloser> probe(::opendir(root.c_str()));
    if (!probe) return std::nullopt;
    // The probe is closed before the walk, which opens the root again itself.
    probe.reset();
    std::vector<std::string> out;
    enumerateInto(root, "", out);
    return out;
}

}  // namespace qevkit::StoreItem
