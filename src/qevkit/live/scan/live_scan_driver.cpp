/*
 * Gathers raw candidates in a fixed order (the monitor's surfaces, then the projects folder unless
 * a surface lists it as a root, then each extra root) into one candidate list and one
 * unreadable-root list. It then keeps one candidate per path and caps them to the newest
 * `maxSessions`. Each kept candidate becomes a session through the git cache and the attributor.
 * The attributor is either shared with the monitor or owned by this driver, so attribution state
 * lasts beyond one scan.
 */
#include "qevkit/live/scan/live_scan_driver.h"

#include <algorithm>
#include <unordered_map>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/live/agents/agent_surface_catalog.h"
#include "qevkit/live/git/git_workspace_cache.h"
#include "qevkit/live/readers/file_stem.h"
#include "qevkit/live/readers/surface_reader_dispatch.h"
#include "qevkit/live/readers/surface_readers.h"
#include "qevkit/live/readers/transcript_path_attributor.h"

namespace qevkit {

namespace {

// Only these three transcript kinds get their dirty paths attributed to the transcript.
bool readsTranscriptPaths(AgentSurfaceKind kind) {
    return kind == AgentSurfaceKind::claudeJSONL || kind == AgentSurfaceKind::cursorJSONL ||
           kind == AgentSurfaceKind::customJSONL;
}

// With no attributor on the monitor, each driver makes its own, and its state lives as long as the
// driver.
std::shared_ptr<TranscriptPathAttributor> attributionOf(const LiveMonitor& monitor) {
    return monitor.attribution ? monitor.attribution : std::make_shared<TranscriptPathAttributor>();
}

}  // namespace

// `readers_` binds to `*ownReaders_`; this works only because `ownReaders_` is declared, and so
// initialised, before `readers_`.
LiveScanDriver::LiveScanDriver(const LiveMonitor& monitor, GitWorkspaceCache& git, const Clock& clock)
    : monitor_(monitor),
      git_(git),
      clock_(clock),
      ownReaders_(std::make_unique<LiveSurfaceReaders>(monitor)),
      readers_(*ownReaders_),
      attribution_(attributionOf(monitor)) {}

// `ownReaders_` stays null here, so the caller's readers must outlive the driver.
LiveScanDriver::LiveScanDriver(const LiveMonitor& monitor, GitWorkspaceCache& git, const Clock& clock,
                               SurfaceReaders& readers)
    : monitor_(monitor), git_(git), clock_(clock), readers_(readers), attribution_(attributionOf(monitor)) {}

// Defined here, where `SurfaceReaders` is a complete type, so the `unique_ptr` member can delete
// it; the header only forward-declares it.
LiveScanDriver::~LiveScanDriver() = default;

// A duplicate takes over the slot of the first candidate with its path. Example: (p, 5), (q, 3),
// (p, 7) gives [(p, 7), (q, 3)]. The comparison is strict, so on equal times the earlier candidate
// stays.
LiveMonitor::Candidates LiveScanDriver::deduplicated(const LiveMonitor::Candidates& candidates) {
    LiveMonitor::Candidates kept;
    std::unordered_map<std::string, std::size_t> indexByPath;
    for (const auto& c : candidates) {
        auto [it, isNew] = indexByPath.try_emplace(c.path, kept.size());
        if (isNew)
            kept.push_back(c);
        else if (c.mtime > kept[it->second].mtime)
            kept[it->second] = c;
    }
    return kept;
}

LiveScanReport LiveScanDriver::scan() const {
    const TimePoint now = clock_.now();
    // Example: a 10-minute window puts the recent cutoff 30 minutes back and the active cutoff 10
    // minutes back.
    const auto window = std::chrono::duration_cast<TimePoint::duration>(Seconds(monitor_.activeWindowMinutes * 60));
    const TimePoint recentCutoff = now - 3 * window;
    const TimePoint activeCutoff = now - window;

    LiveMonitor::Candidates candidates;
    LiveMonitor::UnreadableRoots unreadable;

    std::vector<AgentSurfaceSpec> surfaces;
    // The monitor's own surface list, when set, replaces the catalog defaults. With built-ins off,
    // no surface covers the projects folder, so it is read below.
    if (monitor_.includeBuiltinSurfaces)
        surfaces =
            monitor_.surfaces ? *monitor_.surfaces : AgentSurfaceCatalog::defaultSurfaces(monitor_.homeDirectory);
    for (const auto& surface : surfaces)
        SurfaceReaderDispatch::scanSpec(readers_, surface, recentCutoff, candidates, unreadable);

    // The projects folder, unless a surface already read it.
    bool covered = std::any_of(surfaces.begin(), surfaces.end(), [&](const AgentSurfaceSpec& s) {
        // Exact string equality: another spelling of the same folder does not count as covered.
        return std::find(s.roots.begin(), s.roots.end(), monitor_.providerDir) != s.roots.end();
    });
    if (!covered)
        SurfaceReaderDispatch::readJSONLStore(readers_, monitor_.providerDir, claudeCodeLabel,
                                              AgentSurfaceKind::claudeJSONL, recentCutoff, candidates, unreadable);
    // Every extra root is read as Claude-style JSONL under its own surface label.
    for (const auto& extra : monitor_.extraRoots)
        SurfaceReaderDispatch::readJSONLStore(readers_, extra.path, extra.surface, AgentSurfaceKind::claudeJSONL,
                                              recentCutoff, candidates, unreadable);

    auto kept = deduplicated(candidates);
    // The sort is stable, so candidates with equal times keep their discovery order.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.mtime > b.mtime; });
    // Zero or a negative `maxSessions` still keeps one session.
    kept.resize(std::min(kept.size(), static_cast<std::size_t>(std::max(1, monitor_.maxSessions))));

    LiveScanReport report;
    for (const auto& candidate : kept) report.sessions.push_back(session(candidate, activeCutoff));
    std::stable_sort(unreadable.begin(), unreadable.end(),
                     [](const auto& a, const auto& b) { return a.path < b.path; });
    report.unreadableRoots = std::move(unreadable);
    return report;
}

LiveSession LiveScanDriver::session(const LiveMonitor::RawCandidate& c, TimePoint activeCutoff) const {
    std::optional<LiveMonitor::TailMeta> meta = c.meta;
    // The metadata comes from the candidate's own, else the transcript tail. Failing both, it uses
    // the fallback folder (or home) with branch "-" and the fallback role (or "?").
    if (!meta) meta = monitor_.tailClaudeMeta(c.path);
    if (!meta)
        meta = LiveMonitor::TailMeta{c.fallbackCwd.value_or(monitor_.homeDirectory), "-", c.fallbackRole.value_or("?")};
    const std::string& cwd = meta->cwd;

    LiveSession s;
    s.isActive = c.forceActive || c.mtime >= activeCutoff;
    s.project = LexicalPath::lastComponent(cwd);
    if (s.project.empty()) s.project = "?";
    s.cwd = cwd;
    s.gitRoot = git_.gitRoot(cwd);

    // Only active sessions are measured, and never Ollama logs or the local-model-presence role;
    // all others are marked unmeasured.
    bool measures = s.isActive && c.kind != AgentSurfaceKind::ollamaLogs && meta->role != "local-model-presence";
    if (measures) {
        // A forced candidate passes no time bound; the others pass their modification time.
        auto measured = git_.dirtyPaths(cwd, c.forceActive ? std::nullopt : std::optional<TimePoint>(c.mtime));
        // Attribution needs a git root, a JSONL kind and at least one dirty path. It reads within
        // 524,288 bytes of the transcript.
        if (s.gitRoot && readsTranscriptPaths(c.kind) && measured && !measured->empty())
            s.attributedDirtyPaths = attribution_->attributedDirtyPaths(c.path, *measured, cwd, *s.gitRoot,
                                                                        attributionByteWindow, *monitor_.transcripts);
        // The branch git reports wins over the one the transcript recorded.
        s.branch = git_.branch(cwd).value_or(meta->branch);
        // When measurement fails, the list stays empty and `filesTouched` 0, but `dirtyUnmeasured`
        // keeps that from showing as "0".
        s.dirtyUnmeasured = !measured.has_value();
        s.dirtyPaths = measured.value_or(std::vector<std::string>{});
        s.filesTouched = static_cast<std::int64_t>(s.dirtyPaths.size());
    } else {
        s.branch = meta->branch;
        s.dirtyUnmeasured = true;
    }

    s.laneID = c.sessionIdHint ? *c.sessionIdHint : withoutExtension(LexicalPath::lastComponent(c.path));
    // Example: surface "Cursor" and hint "abc" give id "Cursor|abc"; without a hint the path is
    // the id.
    s.id = c.sessionIdHint ? c.surface + "|" + *c.sessionIdHint : c.path;
    s.sessionShort = UnicodeText::firstCodePoints(s.laneID, 8);
    if (c.kind == AgentSurfaceKind::opencodeDiff)
        s.lastRole = "opencode";
    else if (c.kind == AgentSurfaceKind::ollamaLogs)
        s.lastRole = "local-model-presence";
    else
        s.lastRole = meta->role;
    s.continuityProject = git_.continuityProject(cwd);
    s.surface = c.surface;
    s.lastActivity = c.mtime;
    s.transcriptPath = c.path;
    return s;
}

}  // namespace qevkit
