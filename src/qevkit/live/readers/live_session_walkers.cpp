/*
 * Walks agents' store folders for recently modified session files and appends a RawCandidate for
 * each. The JSONL walker uses the attributed listing, follows links depending on the surface kind,
 * and descends to jsonlMaxDepth. It takes ".jsonl" files as they are, with no metadata. The Cursor
 * walker lists bare names and checks each one with lstat and stat. It never follows a linked
 * folder, skips cache folders, and descends to cursorMaxDepth. It takes ".json" files whose
 * lowercased name contains one of the conversation words, and reads their metadata through
 * parseCursorMeta. Each public entry point starts its own set of visited folders.
 */
#include <sys/stat.h>

#include <array>
#include <set>
#include <string_view>
#include <utility>

#include "qevkit/foundation/core/file_time.h"
#include "qevkit/live/readers/file_stem.h"
#include "qevkit/live/readers/live_monitor.h"

namespace qevkit {

namespace {

// Compared exactly and case-sensitively with the entry name, so "cache" in lower case is still
// walked.
constexpr std::array<std::string_view, 4> kCursorCacheFolders{"CachedData", "Cache", "GPUCache", "Code Cache"};
// Matched as substrings of the lowercased name: "AIChat-Log.json" becomes "aichat-log.json", which
// contains "chat".
constexpr std::array<std::string_view, 5> kCursorNameWords{"composer", "chat", "agent", "aichat", "conversation"};

// Only ASCII A–Z is folded; other bytes, including UTF-8 sequences, pass through unchanged.
std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// "composer-1.json" -> "composer-1"; a leading dot is no extension.
// A folder by device and inode. One walk enters each folder once, however
// many links lead to it: a store whose links point back at their own
// folders would otherwise be walked over and over down to the depth limit.
using VisitedFolders = std::set<std::pair<dev_t, ino_t>>;

// Whether `path` (links followed) is a folder not yet entered; marks it entered.
bool enterOnce(const std::string& path, VisitedFolders& visited) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return true;  // the listing reports it
    // insert reports false when the same (device, inode) pair is already in the set, so a folder
    // reached a second time, directly or through a link, is refused.
    return visited.insert({st.st_dev, st.st_ino}).second;
}

// Cursor and Gemini keep their stores in place: a link inside one to a
// folder leads somewhere else and is not followed.
bool followsFolderLinks(AgentSurfaceKind kind) {
    // Every other kind, Claude JSONL included, follows links to folders.
    return kind != AgentSurfaceKind::cursorJSONL && kind != AgentSurfaceKind::geminiProjects;
}

void walkJSONLOnce(const LiveMonitor& monitor, const std::string& root, const std::string& surface,
                   TimePoint recentCutoff, AgentSurfaceKind kind, int depth, LiveMonitor::Candidates& into,
                   LiveMonitor::UnreadableRoots& unreadable, bool filesOnly, VisitedFolders& visited) {
    // Depth counts from whatever the caller passes; starting at 0, folders at depths 0 to 3 are
    // listed and a call at depth 4 returns at once.
    if (depth > LiveMonitor::jsonlMaxDepth) return;
    // The check comes before listing, so a folder reached again through a link is neither listed
    // twice nor reported twice.
    if (!enterOnce(root, visited)) return;
    auto entries = LiveMonitor::listAttributedEntries(root, surface, unreadable);
    if (!entries) return;
    for (const auto& entry : *entries) {
        // Hidden entries, files and folders alike, are skipped.
        if (entry.name.starts_with('.')) continue;
        std::string full = root + "/" + entry.name;
        bool isDirectory = entry.isDirectory;
        std::optional<TimePoint> date = entry.modificationDate;
        if (entry.isSymbolicLink) {
            // Followed: a transcript folder kept elsewhere is still the agent's.
            struct stat st {};
            // A dangling link, or a target that cannot be reached, is dropped silently with no
            // unreadable record.
            if (::stat(full.c_str(), &st) != 0) continue;  // dangling
            isDirectory = S_ISDIR(st.st_mode);
            if (isDirectory && !followsFolderLinks(kind)) continue;
            // For a link, the date is the target's; the link's own time is ignored.
            date = timePointOf(st.st_mtim);
        }
        if (isDirectory) {
            // With filesOnly, subfolders are skipped entirely; recursive calls always pass false.
            if (!filesOnly)
                walkJSONLOnce(monitor, full, surface, recentCutoff, kind, depth + 1, into, unreadable, false, visited);
            continue;
        }
        // The suffix check is case-sensitive and the cutoff is inclusive. An entry whose fstatat
        // failed has no date and is skipped here.
        if (!entry.name.ends_with(".jsonl") || !date || *date < recentCutoff) continue;
        // Metadata, session hint and fallbacks are left empty here.
        into.push_back(LiveMonitor::RawCandidate{full, *date, surface, kind, std::nullopt, false, std::nullopt,
                                                 std::nullopt, std::nullopt});
    }
}

void walkCursorJSONOnce(const LiveMonitor& monitor, const std::string& root, const std::string& surface,
                        TimePoint recentCutoff, AgentSurfaceKind kind, int depth, LiveMonitor::Candidates& into,
                        LiveMonitor::UnreadableRoots& unreadable, VisitedFolders& visited) {
    // Same depth rule as the JSONL walker, but the limit is 4.
    if (depth > LiveMonitor::cursorMaxDepth) return;
    if (!enterOnce(root, visited)) return;
    auto names = LiveMonitor::listEntries(root, surface, unreadable);
    if (!names) return;
    for (const auto& name : *names) {
        if (name.starts_with('.')) continue;
        std::string full = root + "/" + name;
        struct stat st {};
        // After lstat and then stat, `st` holds the target's type and time for a link, and the
        // entry's own for anything else.
        if (::lstat(full.c_str(), &st) != 0) continue;
        const bool link = S_ISLNK(st.st_mode);
        if (link && ::stat(full.c_str(), &st) != 0) continue;  // dangling
        if (S_ISDIR(st.st_mode)) {
            // A linked folder is skipped whatever the kind, unlike in the JSONL walker.
            if (link) continue;  // a folder elsewhere: not this store's
            bool cache = false;
            for (auto c : kCursorCacheFolders) cache = cache || name == c;
            if (!cache)
                walkCursorJSONOnce(monitor, full, surface, recentCutoff, kind, depth + 1, into, unreadable, visited);
            continue;
        }
        std::string lower = asciiLower(name);
        // The extension is checked on the lowercased name, so ".JSON" is accepted.
        if (!lower.ends_with(".json")) continue;
        bool named = false;
        for (auto w : kCursorNameWords) named = named || lower.find(w) != std::string::npos;
        if (!named) continue;
        TimePoint date = timePointOf(st.st_mtim);
        // The cutoff is checked before metadata, so stale files are never read.
        if (date < recentCutoff) continue;
        std::string roleWord = kind == AgentSurfaceKind::geminiProjects ? "gemini" : "cursor";
        auto meta = monitor.parseCursorMeta(full, roleWord);
        // The session hint is the file name without its extension, as withoutExtension gives it.
        LiveMonitor::RawCandidate c{full,         date,        surface, kind, meta, false, withoutExtension(name),
                                    std::nullopt, std::nullopt};
        // fallbackCwd is set only when metadata was found; otherwise only the role word is kept as
        // a fallback.
        if (meta) {
            c.fallbackCwd = meta->cwd;
            c.fallbackRole = meta->role;
        } else {
            c.fallbackRole = roleWord;
        }
        into.push_back(std::move(c));
    }
}

}  // namespace

void LiveMonitor::walkJSONL(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                            AgentSurfaceKind kind, int depth, Candidates& into, UnreadableRoots& unreadable,
                            bool filesOnly) const {
    // The visited set lives only for this call, so two calls whose roots overlap can each walk a
    // shared folder.
    VisitedFolders visited;
    walkJSONLOnce(*this, root, surface, recentCutoff, kind, depth, into, unreadable, filesOnly, visited);
}

void LiveMonitor::walkCursorJSON(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                                 AgentSurfaceKind kind, int depth, Candidates& into,
                                 UnreadableRoots& unreadable) const {
    VisitedFolders visited;
    walkCursorJSONOnce(*this, root, surface, recentCutoff, kind, depth, into, unreadable, visited);
}

}  // namespace qevkit
