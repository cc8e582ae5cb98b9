/*
 * Gatherers for the Codex, OpenCode, Ollama and Gemini stores. Each appends `RawCandidate`s to the
 * shared list and lets `LiveMonitor::listEntries` record folders it cannot list. Codex walks every
 * ".jsonl" file recursively and reads only each file's head for the session_meta record. OpenCode
 * reads the working folder from each ".json" file, Ollama offers one candidate for its newest log,
 * and Gemini reuses the monitor's JSONL and Cursor walkers on the root and its subfolders, falling
 * back to projects.json. The readers of file content memoise through `monitor.transcripts`.
 */
#include "qevkit/live/readers/harness_gatherers.h"
#include "qevkit/live/readers/file_stem.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/utf8_valid.h"
#include "qevkit/live/readers/json_object_strings.h"
#include "qevkit/live/readers/store_item.h"

namespace qevkit::HarnessGatherers {

namespace {

using Candidate = LiveMonitor::RawCandidate;

constexpr std::array<std::string_view, 4> kGeminiSubfolders{"tmp", "history", "sessions", "chats"};
constexpr std::array<std::string_view, 2> kOpenCodeMembers{"directory", "cwd"};

// Removes every occurrence of the piece, not only a trailing one: "s.json" becomes "s", and
// "a.json.json" becomes "a".
std::string removingAll(std::string text, std::string_view piece) {
    for (std::size_t at; (at = text.find(piece)) != std::string::npos;) text.erase(at, piece.size());
    return text;
}

// The walkers Gemini shares with Claude Code and Cursor, on one folder.
void walkGeminiFolder(const LiveMonitor& monitor, const std::string& folder, const std::string& surface,
                      TimePoint recentCutoff, LiveMonitor::Candidates& into, LiveMonitor::UnreadableRoots& unreadable) {
    monitor.walkJSONL(folder, surface, recentCutoff, AgentSurfaceKind::geminiProjects, 0, into, unreadable, false);
    monitor.walkCursorJSON(folder, surface, recentCutoff, AgentSurfaceKind::geminiProjects, 0, into, unreadable);
}

}  // namespace

// Only non-empty pieces replace last, so a trailing dash is passed over ("a-b-" gives "b"). A stem
// with no dash is returned whole, and an empty stem gives an empty string.
std::string codexSessionIdHint(const std::string& path) {
    std::string stem = withoutExtension(LexicalPath::lastComponent(path));
    std::string last;
    std::size_t start = 0;
    while (start <= stem.size()) {
        std::size_t dash = stem.find('-', start);
        if (dash == std::string::npos) dash = stem.size();
        if (dash > start) last = stem.substr(start, dash - start);
        start = dash + 1;
    }
    return last;
}

std::optional<LiveMonitor::TailMeta> headCodexMeta(const LiveMonitor& monitor, const std::string& path) {
    // The home folder is part of the memo key because the meta defaults its cwd to home, so a
    // different home gets its own entries.
    return monitor.transcripts->memoized("codex-head|" + monitor.homeDirectory, path,
                                         [&] { return headCodexMetaUncached(monitor, path); });
}

std::optional<LiveMonitor::TailMeta> headCodexMetaUncached(const LiveMonitor& monitor, const std::string& path) {
    // Reads at most codexHeadBytes from the start of the file.
    auto head = monitor.transcripts->read(path, 0, codexHeadBytes);
    if (!head) return std::nullopt;
    // A window that ends inside a character does not decode: no meta.
    if (!isValidUtf8(*head)) return std::nullopt;
    std::string_view text = *head;
    std::size_t lines = 0;
    std::size_t start = 0;
    // Only non-empty lines count towards codexHeadLines, so blank lines do not use up the budget.
    // A last line cut off by the window fails to parse and is skipped.
    while (start < text.size() && lines < codexHeadLines) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        ++lines;
        auto value = BoundedJson::parse(line);
        if (!value.is_object()) continue;
        auto type = value.find("type");
        auto payload = value.find("payload");
        if (type == value.end() || !type->is_string() || type->get_ref<const std::string&>() != "session_meta" ||
            payload == value.end() || !payload->is_object())
            continue;
        // Starts from home and "codex". An empty "cwd" keeps home, while a string "originator",
        // even an empty one, replaces the role.
        LiveMonitor::TailMeta meta{monitor.homeDirectory, "-", "codex"};
        auto cwd = payload->find("cwd");
        if (cwd != payload->end() && cwd->is_string() && !cwd->get_ref<const std::string&>().empty())
            meta.cwd = cwd->get<std::string>();
        auto originator = payload->find("originator");
        if (originator != payload->end() && originator->is_string()) meta.role = originator->get<std::string>();
        // The first session_meta record among the examined lines wins; later ones are never looked
        // at.
        return meta;
    }
    return std::nullopt;
}

void gatherCodex(const LiveMonitor& monitor, const std::string& root, const std::string& surface,
                 TimePoint recentCutoff, LiveMonitor::Candidates& into, LiveMonitor::UnreadableRoots& unreadable) {
    // The listing only decides whether the store can be read (and records it
    // once when it cannot); the walk below finds the files.
    if (!LiveMonitor::listEntries(root, surface, unreadable)) return;
    // The entries are paths relative to root, at every depth.
    auto items = StoreItem::enumerateRecursively(root);
    if (!items) return;
    for (const auto& relative : *items) {
        if (!relative.ends_with(".jsonl")) continue;
        std::string path = root + "/" + relative;
        auto date = StoreItem::modificationDate(path);
        if (!date || *date < recentCutoff) continue;
        // Without a head meta the candidate has no session hint and no fallback cwd, and its title
        // is "codex".
        Candidate c{path,
                    *date,
                    surface,
                    AgentSurfaceKind::codexRollout,
                    std::nullopt,
                    false,
                    std::nullopt,
                    std::nullopt,
                    std::string("codex")};
        // The id hint and the fallback cwd are set only when a session_meta record was found.
        if (auto meta = headCodexMeta(monitor, path)) {
            c.sessionIdHint = codexSessionIdHint(path);
            c.fallbackCwd = meta->cwd;
            c.meta = std::move(meta);
        }
        into.push_back(std::move(c));
    }
}

std::optional<std::string> openCodeFolder(const LiveMonitor& monitor, const std::string& path) {
    return monitor.transcripts->memoized("opencode-cwd", path, [&]() -> std::optional<std::string> {
        auto bytes = monitor.transcripts->readAllWithin(path, LiveMonitor::storeFileReadLimit);
        if (!bytes) return std::nullopt;
        auto value = JsonObjectStrings::parse(*bytes, {kOpenCodeMembers, {}, {}});
        if (value.shape() != JsonObjectStrings::Shape::object) return std::nullopt;
        // "directory" decides when it is a string, even an empty one.
        for (auto key : kOpenCodeMembers) {
            auto folder = value.string(key);
            if (!folder) continue;
            // When "directory" is an empty string, the lookup stops there and "cwd" is not
            // consulted.
            if (folder->empty()) return std::nullopt;
            return std::string(*folder);
        }
        return std::nullopt;
    });
}

void gatherOpenCode(const LiveMonitor& monitor, const std::string& root, const std::string& surface,
                    TimePoint recentCutoff, LiveMonitor::Candidates& into, LiveMonitor::UnreadableRoots& unreadable) {
    auto names = LiveMonitor::listEntries(root, surface, unreadable);
    if (!names) return;
    for (const auto& name : *names) {
        if (!name.ends_with(".json")) continue;
        std::string path = root + "/" + name;
        auto date = StoreItem::modificationDate(path);
        if (!date || *date < recentCutoff) continue;
        // When the file cannot be read or names no folder, the session is placed in the home
        // folder.
        std::string folder = openCodeFolder(monitor, path).value_or(monitor.homeDirectory);
        // The session id is the file name with ".json" removed.
        into.push_back(Candidate{path, *date, surface, AgentSurfaceKind::opencodeDiff,
                                 LiveMonitor::TailMeta{folder, "-", "opencode"}, false, removingAll(name, ".json"),
                                 folder, std::nullopt});
    }
}

void gatherOllama(const LiveMonitor& monitor, const std::string& root, const std::string& surface,
                  TimePoint recentCutoff, LiveMonitor::Candidates& into, LiveMonitor::UnreadableRoots& unreadable) {
    auto names = LiveMonitor::listEntries(root, surface, unreadable);
    if (!names) return;
    // Every listed entry is dated, whatever its kind, including subfolders.
    std::optional<std::pair<std::string, TimePoint>> newest;
    for (const auto& name : *names) {
        std::string path = root + "/" + name;
        auto date = StoreItem::modificationDate(path);
        if (!date) continue;
        // The comparison is strict, so on a tie the entry listed first stays the newest.
        if (!newest || *date > newest->second) newest = {path, *date};
    }
    // Only the newest entry is held against the cutoff, so the gatherer offers at most one
    // candidate.
    if (!newest || newest->second < recentCutoff) return;
    const std::string& home = monitor.homeDirectory;
    into.push_back(Candidate{newest->first, newest->second, surface, AgentSurfaceKind::ollamaLogs,
                             LiveMonitor::TailMeta{home, "-", "local-model-presence"}, false,
                             std::string("ollama-presence"), home, std::string("local-model-presence")});
}

void gatherGemini(const LiveMonitor& monitor, const std::string& root, const std::string& surface,
                  TimePoint recentCutoff, LiveMonitor::Candidates& into, LiveMonitor::UnreadableRoots& unreadable) {
    // The root is walked itself, and then each of its known subfolders that exists.
    walkGeminiFolder(monitor, root, surface, recentCutoff, into, unreadable);
    for (auto sub : kGeminiSubfolders) {
        std::string folder = root + "/" + std::string(sub);
        if (StoreItem::exists(folder)) walkGeminiFolder(monitor, folder, surface, recentCutoff, into, unreadable);
    }
    // The index stands in for Gemini only while no session file of this
    // surface was found, in this root or an earlier one.
    std::string index = root + "/projects.json";
    if (!StoreItem::exists(index)) return;
    auto date = StoreItem::modificationDate(index);
    if (!date || *date < recentCutoff) return;
    // Index candidates end with "projects.json" and are not counted as session files, so an index
    // added for an earlier root does not block this root's index.
    for (const auto& c : into)
        if (c.surface == surface && c.kind == AgentSurfaceKind::geminiProjects && !c.path.ends_with("projects.json"))
            return;
    const std::string& home = monitor.homeDirectory;
    into.push_back(Candidate{index, *date, surface, AgentSurfaceKind::geminiProjects,
                             LiveMonitor::TailMeta{home, "-", "gemini-projects-index"}, false,
                             std::string("gemini-index"), home, std::string("gemini-projects-index")});
}

}  // namespace qevkit::HarnessGatherers
