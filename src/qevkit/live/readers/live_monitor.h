#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/agents/agent_surface.h"
#include "qevkit/live/readers/live_root_listing.h"
#include "qevkit/live/readers/live_scan_report.h"
#include "qevkit/live/readers/live_transcript_reader.h"
#include "qevkit/live/readers/transcript_path_attributor.h"

namespace qevkit {

// The configuration of one live scan over the agents' session stores, and
// the readers that the scan drives: folder listing, the JSONL and Cursor
// walkers and the metadata readers. Every reader appends to the scan's two
// lists (candidates, unreadable roots), never removes from them and never
// fails: a missing store is silent, one that cannot be listed is recorded
// once per path.
struct LiveMonitor {
    struct ExtraRoot {
        std::string path;
        std::string surface;  // label; "Custom" when the user gave none
        bool operator==(const ExtraRoot&) const = default;
    };

    // Working folder, branch and role of one session file.
    struct TailMeta {
        std::string cwd;     // as the agent recorded it
        std::string branch;  // "-" when none
        std::string role;    // JSONL: "type" of the record that gave cwd ("?" if none); else a harness word
        bool operator==(const TailMeta&) const = default;
    };

    // One session a reader offers, before any git or transcript work.
    struct RawCandidate {
        std::string path;     // transcript or record file (Grok: the session folder); the dedup key
        TimePoint mtime;      // last activity
        std::string surface;  // label exactly as passed to the reader
        AgentSurfaceKind kind = AgentSurfaceKind::claudeJSONL;
        std::optional<TailMeta> meta;
        bool forceActive = false;  // known live whatever the file time
        std::optional<std::string> sessionIdHint;
        std::optional<std::string> fallbackCwd;
        std::optional<std::string> fallbackRole;
        bool operator==(const RawCandidate&) const = default;
    };

    // One entry of a folder listed with attributes (the entry itself, links
    // not followed).
    struct AttributedEntry {
        std::string name;
        bool isDirectory = false;
        bool isSymbolicLink = false;
        std::optional<TimePoint> modificationDate;
        bool operator==(const AttributedEntry&) const = default;
    };

    struct AttributedListing {
        LiveRootListing listing;  // names in the same order as entries
        std::vector<AttributedEntry> entries;
    };

    using Candidates = std::vector<RawCandidate>;
    using UnreadableRoots = std::vector<LiveScanReport::UnreadableRoot>;

    static constexpr int jsonlMaxDepth = 3;
    static constexpr int cursorMaxDepth = 4;
    static constexpr std::uint64_t claudeTailWindow = 49'152;
    static constexpr std::uint64_t claudeTailWindowLimit = 2ull << 20;  // widened up to this for a long last line
    static constexpr std::uint64_t cursorParseLimit = 2'000'000;        // files this size or larger are not parsed
    // The most of an agent's store file read whole (an OpenCode session, a
    // Grok summary or session list). Transcripts are untrusted and can be
    // huge: a larger file reads as unreadable and gives no metadata.
    static constexpr std::uint64_t storeFileReadLimit = 64ull << 20;

    std::string providerDir;  // the Claude Code projects folder
    double activeWindowMinutes = 20;
    std::vector<ExtraRoot> extraRoots;                      // read like the projects folder
    std::optional<std::vector<AgentSurfaceSpec>> surfaces;  // absent: the catalog's defaults for homeDirectory
    bool includeBuiltinSurfaces = true;                     // false: no surface at all
    std::string homeDirectory;                          // root of the default surfaces, working folder of last resort
    int maxSessions = 48;                               // below 1 counts as 1
    std::shared_ptr<LiveTranscriptReader> transcripts;  // required: every file read and memo goes through it
    // What path attribution parsed of each transcript, kept across scans;
    // absent: each scan starts afresh.
    std::shared_ptr<TranscriptPathAttributor> attribution;

    // --- Folder listing -----------------------------------------------------

    // A missing file or folder is `missing`; every other error `unreadable`
    // with the system's description.
    static LiveRootListing classifyListingError(const std::error_code& error);
    static LiveRootListing listRoot(const std::string& path);
    static AttributedListing listRootWithAttributes(const std::string& path);
    // Nothing when the folder is missing or unreadable; an unreadable one is
    // appended to `unreadable` unless a record for that exact path is there.
    static std::optional<std::vector<AttributedEntry>> listAttributedEntries(const std::string& path,
                                                                             const std::string& surface,
                                                                             UnreadableRoots& unreadable);
    static std::optional<std::vector<std::string>> listEntries(const std::string& path, const std::string& surface,
                                                               UnreadableRoots& unreadable);
    // Appends (path, surface, reason) unless a record for `path` exists.
    static void recordUnreadable(const std::string& path, const std::string& surface, const std::string& reason,
                                 UnreadableRoots& unreadable);

    // --- Session walkers ----------------------------------------------------

    // ".jsonl" files modified at or after `recentCutoff`, down to three
    // levels below `root` (only the root's own files when `filesOnly`).
    // Links to folders are followed, except in Cursor and Gemini stores; a
    // folder reached twice (same device and inode) is walked once.
    void walkJSONL(const std::string& root, const std::string& surface, TimePoint recentCutoff, AgentSurfaceKind kind,
                   int depth, Candidates& into, UnreadableRoots& unreadable, bool filesOnly) const;
    // Cursor and Gemini conversation JSON files, down to four levels, cache
    // folders skipped, each with its metadata. Links to files are followed,
    // links to folders are not, and no folder is walked twice.
    void walkCursorJSON(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                        AgentSurfaceKind kind, int depth, Candidates& into, UnreadableRoots& unreadable) const;

    // --- Session metadata ---------------------------------------------------

    // Working folder, branch and role from the last 48 KiB of a JSONL
    // transcript (more, doubling up to 2 MiB, while no whole line is in
    // sight); memoised under "claude-tail-meta".
    std::optional<TailMeta> tailClaudeMeta(const std::string& path) const;
    std::optional<TailMeta> tailClaudeMetaUncached(const std::string& path) const;
    // The same from a tail window widened at most to `widestWindow` bytes.
    std::optional<TailMeta> tailMetaWithin(const std::string& path, std::uint64_t widestWindow) const;
    // Metadata of a Cursor or Gemini JSON file (role: "cursor" or "gemini"),
    // falling back to the JSONL tail reader; memoised under "cursor-meta|<role>".
    std::optional<TailMeta> parseCursorMeta(const std::string& path, const std::string& role) const;
    std::optional<TailMeta> parseCursorMetaUncached(const std::string& path, const std::string& role) const;

    // The first of `keys` whose value in `object` is a non-empty string.
    static std::optional<std::string> firstString(const nlohmann::json& object, std::span<const std::string_view> keys);
    // "file://..." to its decoded path; a path beginning with "/" unchanged; else nothing.
    static std::optional<std::string> uriToPath(std::string_view text);
};

}  // namespace qevkit
