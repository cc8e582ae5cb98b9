/*
 * Decides when an automatic handoff is written and builds what it writes beside the room baton,
 * all as pure functions over values the caller passes in. The two fingerprint functions turn
 * active sessions and collisions into order-independent strings, which admit compares with the
 * TriggerState the caller keeps from its last successful write. projectBatons groups active
 * sessions by continuity project and renders one Markdown baton per group through
 * ContinuityBatonWriter. harvestCandidates and harvestOne pick and fetch sub-agent briefs that the
 * manifests can then carry.
 */
#include "qevkit/continuity/autohandoff/auto_handoff_rules.h"

#include <algorithm>

#include "qevkit/continuity/batons/continuity_baton_writer.h"
#include "qevkit/continuity/briefs/continuity_briefs.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"

namespace qevkit::AutoHandoffRules {

namespace {

// Sorts its own copy before joining, so the result does not depend on input order; {"b","a"} with
// ';' gives "a;b", and an empty list gives "".
std::string joined(std::vector<std::string> parts, char separator) {
    std::sort(parts.begin(), parts.end());
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// Falls back to the short session id when the lane id is empty; the baton writer orders lanes by
// the same rule.
std::string laneKey(const LiveSession& s) { return s.laneID.empty() ? s.sessionShort : s.laneID; }

}  // namespace

std::string fingerprint(const std::vector<LiveSession>& activeSessions) {
    std::vector<std::string> parts;
    // The same surface, id and cwd entries in any order give the same string, so reordering
    // sessions alone never counts as an active change.
    for (const LiveSession& s : activeSessions) parts.push_back(s.surface + "|" + s.id + "|" + s.cwd);
    return joined(std::move(parts), ';');
}

// Overlapping paths are sorted within each entry and the entries are sorted overall; any severity
// other than hard is written as "soft". No collisions gives "", which admit never treats as a
// collision change.
std::string collisionFingerprint(const std::vector<Collision>& collisions) {
    std::vector<std::string> parts;
    for (const Collision& c : collisions)
        parts.push_back(c.gitRoot + "|" + (c.severity == CollisionSeverity::hard ? "hard" : "soft") + "|" +
                        joined(c.overlappingPaths, ','));
    return joined(std::move(parts), ';');
}

Admission admit(const std::string& reason, const AutoHandoffConfig& config, const TriggerState& state,
                const std::string& activeFingerprint, const std::string& collisionFp, TimePoint now) {
    if (reason == "manual") return {true, false};
    // A quit writes when either auto handoff or write-on-quit is enabled, and only then sets the
    // clean-quit flag.
    if (reason == "quit") {
        const bool go = config.autoEnabled || config.writeOnQuit;
        return {go, go};
    }
    // With auto handoff disabled, every reason other than manual and quit is refused.
    if (!config.autoEnabled) return {};
    // Reasons other than live-poll pass without the interval or change checks.
    if (reason != "live-poll") return {true, false};
    const bool never = !state.lastWriteAt;
    // With no recorded write, elapsed is made huge, so the interval rule and the collision settle
    // time both pass.
    const double elapsed = never ? 1e300 : std::chrono::duration<double>(now - *state.lastWriteAt).count();
    const bool interval = elapsed >= config.minIntervalSeconds;
    const bool active = config.writeOnActiveChange && activeFingerprint != state.lastFingerprint;
    // A collision change counts only when the new fingerprint is non-empty, so clearing every
    // collision does not trigger a write, and only once at least 15 seconds have passed since the
    // last write.
    const bool collided = config.writeOnCollisionChange && collisionFp != state.lastCollisionFingerprint &&
                          !collisionFp.empty() && elapsed >= static_cast<double>(kCollisionSettle.count());
    return {interval || active || collided, false};
}

// True when no prune has been recorded, or when strictly more than an hour has passed since the
// last one.
bool pruneDue(const TriggerState& state, TimePoint now) {
    return !state.lastPruneAt || now - *state.lastPruneAt > kPruneEvery;
}

std::string snippet(const HandoffExchange& exchange) {
    std::string body = exchange.body;
    // Counted in characters, not bytes: a 1500-character body keeps its first 1200 code points,
    // then a newline and an ellipsis.
    if (UnicodeText::characterCount(body) > kSnippetBodyLimit) {
        body = UnicodeText::firstCodePoints(body, kSnippetBodyLimit) + "\n…";
    }
    // Redaction runs over the whole assembled text, header fields included.
    return IvuRedaction::redactSecrets("- Project: " + exchange.project + "\n- Role: " + exchange.role + " · " +
                                       exchange.ts + "\n" + body);
}

std::vector<ContinuityBaton> projectBatons(const std::vector<LiveSession>& sessions,
                                           const std::vector<Collision>& collisions, const std::string& version,
                                           TimePoint now, const std::map<std::string, ContinuityBrief>& briefs) {
    // A vector searched linearly keeps groups in first-seen order before the stable sort; sessions
    // share a group when their projects compare equal.
    std::vector<std::pair<ContinuityProject, std::vector<LiveSession>>> groups;
    for (const LiveSession& s : sessions) {
        if (!s.isActive) continue;
        const ContinuityProject project =
            s.continuityProject ? *s.continuityProject : ContinuityProject::make(std::nullopt, s.cwd);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == project; });
        if (it == groups.end()) {
            groups.push_back({project, {}});
            it = std::prev(groups.end());
        }
        it->second.push_back(s);
    }
    // Ties on label fall back to id, so the group order does not depend on session order when ids
    // differ.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        if (a.first.label != b.first.label) return a.first.label < b.first.label;
        return a.first.id < b.first.id;
    });
    std::vector<ContinuityBaton> batons;
    for (auto& [project, lanes] : groups) {
        std::stable_sort(lanes.begin(), lanes.end(),
                         [](const LiveSession& a, const LiveSession& b) { return laneKey(a) < laneKey(b); });
        ContinuityManifest manifest = ContinuityManifest::make(project, lanes, version, now, briefs);
        std::vector<Collision> mine;
        // A collision goes to every project whose manifest has a worktree with that git root, so
        // one collision can appear in several batons, and one that matches no worktree appears in
        // none.
        for (const Collision& c : collisions)
            if (std::any_of(manifest.worktrees.begin(), manifest.worktrees.end(),
                            [&](const auto& t) { return t.root == c.gitRoot; }))
                mine.push_back(c);
        std::string markdown = ContinuityBatonWriter::projectBaton(manifest, mine);
        batons.push_back({project, std::move(markdown), std::move(manifest)});
    }
    return batons;
}

std::vector<LiveSession> harvestCandidates(const std::vector<LiveSession>& sessions,
                                           const std::map<std::string, ContinuityBrief>& briefs,
                                           const std::map<std::string, TimePoint>& misses, TimePoint now) {
    std::vector<LiveSession> out;
    for (const LiveSession& s : sessions) {
        // The cap is checked before each session, so at most 8 are returned and the rest wait for
        // a later pass.
        if (out.size() >= kHarvestPerPass) break;
        if (!s.isActive || s.laneID.empty() || briefs.contains(s.laneID)) continue;
        // Only sessions whose transcript path contains "/subagents/" are treated as sub-agents.
        if (!s.transcriptPath || s.transcriptPath->find("/subagents/") == std::string::npos) continue;
        // A lane that missed less than 300 seconds ago is skipped; an older miss lets it be tried
        // again.
        if (auto miss = misses.find(s.laneID); miss != misses.end() && now - miss->second < kHarvestRetry) continue;
        out.push_back(s);
    }
    return out;
}

std::optional<ContinuityBrief> harvestOne(const std::optional<ContinuityProject>& project, const std::string& laneID,
                                          const std::string& transcriptPath, const std::string& continuityRoot) {
    // A brief already recorded for the project is returned without reading the transcript.
    if (project)
        if (auto recorded = ContinuityBriefs::load(laneID, *project, continuityRoot)) return recorded;
    auto brief = ContinuityBriefs::extract(transcriptPath);
    // The record result is discarded, so a failed record still returns the extracted brief;
    // without a project nothing is recorded.
    if (brief && project) (void)ContinuityBriefs::record(*brief, *project, continuityRoot);
    return brief;
}

}  // namespace qevkit::AutoHandoffRules
