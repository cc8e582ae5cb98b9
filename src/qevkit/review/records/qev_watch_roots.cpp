/*
 * Turns configured and discovered repository paths into lists of roots. standardizedRoot gives the
 * text form that project discovery uses, canonicalRoot adds link resolution on top of it, and
 * CanonicalRootCache memoises canonicalRoot per path under a lock. runnableWatchRoots and
 * suggestWatchRoots only test existence on disk and compare standard forms, never canonical ones.
 */
#include "qevkit/review/records/qev_watch_roots.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/discovery/project_discovery.h"

namespace qevkit::QevService {

namespace {

// True for anything stat can follow, such as a directory or a link whose target exists; false on
// any error.
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// realpath() of the longest part of `path` that exists, with the rest
// appended as written.
std::string resolvingLinks(const std::string& path) {
    // Empty or relative paths come back unchanged.
    if (path.empty() || path.front() != '/') return path;
    std::string head = path;
    std::string tail;
    // Walks up one component at a time until realpath succeeds. For /a/b/c where only /a exists,
    // as a link to /x: /a/b/c and /a/b fail, tail grows to /b/c, /a resolves to /x, and the result
    // is /x/b/c.
    while (true) {
        char buffer[PATH_MAX];
        if (::realpath(head.c_str(), buffer)) {
            std::string out = buffer;
            // tail keeps its leading slash, so that slash is dropped and one is added, unless the
            // resolved head is the root itself.
            if (!tail.empty()) out += (out == "/" ? "" : "/") + tail.substr(1);
            return out;
        }
        auto slash = head.rfind('/');
        // Nothing resolves, not even the root, so the input comes back as written.
        if (slash == std::string::npos || head == "/") return path;
        tail = head.substr(slash) + tail;
        head = slash == 0 ? "/" : head.substr(0, slash);
    }
}

}  // namespace

std::string standardizedRoot(std::string_view path, const std::string& home) {
    if (path.empty()) return {};
    return ProjectDiscovery::standard(std::string(path), home);
}

std::string canonicalRoot(std::string_view path, const std::string& home) {
    std::string standard = standardizedRoot(path, home);
    if (standard.empty()) return {};
    return resolvingLinks(standard);
}

std::string CanonicalRootCache::resolve(const std::string& path) {
    {
        std::lock_guard guard(lock_);
        // Lookup and resolution run outside one lock, so two threads may resolve the same path at
        // once; the later write wins.
        if (auto it = resolved_.find(path); it != resolved_.end()) return it->second;
    }
    std::string canonical = canonicalRoot(path, home_);
    std::lock_guard guard(lock_);
    // Clearing every entry at the limit bounds memory and lets changed links be seen afresh.
    if (resolved_.size() >= kLimit) resolved_.clear();
    resolved_[path] = canonical;
    return canonical;
}

std::size_t CanonicalRootCache::size() const {
    std::lock_guard guard(lock_);
    return resolved_.size();
}

std::vector<std::string> runnableWatchRoots(const QevConfig& config, std::optional<std::string_view> onlyRoot,
                                            const std::string& home) {
    std::vector<std::string> candidates;
    // A blank onlyRoot counts as not given, so the configured roots are used.
    if (onlyRoot && !UnicodeText::trimmed(*onlyRoot).empty()) {
        std::string root = standardizedRoot(*onlyRoot, home);
        if (!root.empty() && exists(root)) candidates.push_back(root);
    } else {
        for (const auto& configured : config.watchRoots) {
            std::string root = standardizedRoot(configured, home);
            if (!root.empty() && exists(root)) candidates.push_back(root);
        }
    }
    std::vector<std::string> out;
    std::set<std::string> taken;
    for (auto& root : candidates) {
        // Keeps the first of each standard form, so two spellings of one path give one root in
        // configured order; links are not resolved here.
        if (!taken.insert(root).second) continue;
        if (exists(root + "/.qev/DISABLED")) continue;
        out.push_back(std::move(root));
    }
    return out;
}

std::vector<std::string> suggestWatchRoots(const std::vector<std::string>& gitRoots,
                                           const std::vector<std::string>& existing, const std::string& home) {
    std::set<std::string> watched;
    for (const auto& root : existing) watched.insert(standardizedRoot(root, home));
    std::set<std::string> suggested;
    for (const auto& git : gitRoots) {
        std::string root = standardizedRoot(git, home);
        // Comparisons use standard forms, and empty results are skipped. The std::set keeps the
        // suggestions sorted and unique.
        if (root.empty() || watched.contains(root) || suggested.contains(root)) continue;
        if (exists(root + "/.qev")) suggested.insert(root);
    }
    return {suggested.begin(), suggested.end()};
}

}  // namespace qevkit::QevService
