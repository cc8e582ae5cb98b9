#include <sys/stat.h>

#include <array>
#include <string_view>

#include "qevkit/live/readers/live_monitor.h"

namespace qevkit {

namespace {

constexpr std::array<std::string_view, 4> kCursorCacheFolders{"CachedData", "Cache", "GPUCache", "Code Cache"};
constexpr std::array<std::string_view, 5> kCursorNameWords{"composer", "chat", "agent", "aichat", "conversation"};

TimePoint timeOf(const struct timespec& ts) {
    return TimePoint{std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds{ts.tv_sec} +
                                                                     std::chrono::nanoseconds{ts.tv_nsec})};
}

std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// "composer-1.json" -> "composer-1"; a leading dot is no extension.
std::string withoutExtension(const std::string& name) {
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

}  // namespace

void LiveMonitor::walkJSONL(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                            AgentSurfaceKind kind, int depth, Candidates& into, UnreadableRoots& unreadable,
                            bool filesOnly) const {
    if (depth > jsonlMaxDepth) return;
    auto entries = listAttributedEntries(root, surface, unreadable);
    if (!entries) return;
    for (const auto& entry : *entries) {
        if (entry.name.starts_with('.')) continue;
        std::string full = root + "/" + entry.name;
        bool isDirectory = entry.isDirectory;
        std::optional<TimePoint> date = entry.modificationDate;
        if (entry.isSymbolicLink) {
            // Followed: a transcript folder kept elsewhere is still the agent's.
            struct stat st {};
            if (::stat(full.c_str(), &st) != 0) continue;  // dangling
            isDirectory = S_ISDIR(st.st_mode);
            date = timeOf(st.st_mtim);
        }
        if (isDirectory) {
            if (!filesOnly) walkJSONL(full, surface, recentCutoff, kind, depth + 1, into, unreadable, false);
            continue;
        }
        if (!entry.name.ends_with(".jsonl") || !date || *date < recentCutoff) continue;
        into.push_back(
            RawCandidate{full, *date, surface, kind, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt});
    }
}

void LiveMonitor::walkCursorJSON(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                                 AgentSurfaceKind kind, int depth, Candidates& into,
                                 UnreadableRoots& unreadable) const {
    if (depth > cursorMaxDepth) return;
    auto names = listEntries(root, surface, unreadable);
    if (!names) return;
    for (const auto& name : *names) {
        if (name.starts_with('.')) continue;
        std::string full = root + "/" + name;
        struct stat st {};
        if (::stat(full.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            bool cache = false;
            for (auto c : kCursorCacheFolders) cache = cache || name == c;
            if (!cache) walkCursorJSON(full, surface, recentCutoff, kind, depth + 1, into, unreadable);
            continue;
        }
        std::string lower = asciiLower(name);
        if (!lower.ends_with(".json")) continue;
        bool named = false;
        for (auto w : kCursorNameWords) named = named || lower.find(w) != std::string::npos;
        if (!named) continue;
        TimePoint date = timeOf(st.st_mtim);
        if (date < recentCutoff) continue;
        std::string roleWord = kind == AgentSurfaceKind::geminiProjects ? "gemini" : "cursor";
        auto meta = parseCursorMeta(full, roleWord);
        RawCandidate c{full, date, surface, kind, meta, false, withoutExtension(name), std::nullopt, std::nullopt};
        if (meta) {
            c.fallbackCwd = meta->cwd;
            c.fallbackRole = meta->role;
        } else {
            c.fallbackRole = roleWord;
        }
        into.push_back(std::move(c));
    }
}

}  // namespace qevkit
