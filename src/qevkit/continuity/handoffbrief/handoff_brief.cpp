/*
 * Renders the handoff brief for one selected exchange as markdown, built as a list of lines joined
 * with "\n". It first gathers the active sessions of the exchange's project and their dirty paths,
 * falling back to the dirtyPaths callback. It then writes the Now, exchange, working tree and
 * checklist sections. The collisionFor callback and the session flags decide the collision and
 * dirty-path wording, and either callback may be empty.
 */
#include "qevkit/continuity/handoffbrief/handoff_brief.h"

#include <algorithm>
#include <set>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::HandoffBrief {

std::string text(const Inputs& in) {
    const L10n& l10n = L10n::shared();
    std::vector<const LiveSession*> active;
    for (const LiveSession& s : in.sessions)
        if (s.isActive && s.project == in.exchange.project) active.push_back(&s);

    std::vector<std::string> dirty;
    std::set<std::string> unmeasured;
    // Stays true only while no active session has measured paths; with no active sessions it stays
    // true and the text says not measured.
    bool nothingMeasured = true;
    for (const LiveSession* s : active) {
        dirty.insert(dirty.end(), s->dirtyPaths.begin(), s->dirtyPaths.end());
        if (s->dirtyUnmeasured)
            unmeasured.insert(s->cwd);
        else
            nothingMeasured = false;
    }
    // The callback is asked only when no session reported a path, and only for the first active
    // session's cwd. A result clears that cwd from the unmeasured set; none marks it unmeasured.
    if (dirty.empty() && !active.empty() && in.dirtyPaths) {
        const std::string& cwd = active.front()->cwd;
        if (auto paths = in.dirtyPaths(cwd)) {
            dirty = *paths;
            unmeasured.erase(cwd);
            nothingMeasured = false;
        } else {
            unmeasured.insert(cwd);
        }
    }
    std::vector<std::string> paths = dirty;
    std::sort(paths.begin(), paths.end(),
              [](const std::string& a, const std::string& b) { return UnicodeText::canonicalLess(a, b); });
    // std::unique after sorting drops exact repeats, so a path reported by two sessions is listed
    // once.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    // Needs at least one active session and no unmeasured cwd. Otherwise the partial or
    // not-measured wording is used, partial when some session was measured.
    const bool allMeasured = !active.empty() && unmeasured.empty();
    const std::string partial = l10n.t("vl.kestrune.handoffDirty.partial", {{"count", std::to_string(paths.size())}});
    const std::string notMeasured = l10n.t("vl.kestrune.handoffDirty.notMeasured");

    std::vector<std::string> L;
    L.push_back("# Hand-off — " + in.exchange.project);
    L.push_back("## Now");
    L.push_back("- Branch: " + in.exchange.branch);
    if (active.empty()) L.push_back("- No active session currently matches this project.");
    for (const LiveSession* s : active) {
        const std::string dirtyText =
            s->dirtyUnmeasured ? l10n.t("vl.menubar.liveView.dirtyNotMeasured")
                               : l10n.t("vl.menubar.liveView.dirty", {{"count", std::to_string(s->filesTouched)}});
        L.push_back("- " + s->surface + " · " + s->sessionShort + " · " + dirtyText + " · `" + s->cwd + "`");
    }
    if (allMeasured)
        L.push_back(paths.empty() ? "- Dirty paths: none captured"
                                  : "- Dirty paths: " + std::to_string(paths.size()) + " captured");
    else
        L.push_back("- " + (nothingMeasured ? notMeasured : partial));
    std::optional<Collision> collision;
    if (!active.empty() && in.collisionFor) collision = in.collisionFor(*active.front());
    if (collision) {
        std::string piece = "- Collision: " + std::to_string(collision->sessionCount) + " agents on " +
                            collision->projectLabel + " (" +
                            (collision->severity == CollisionSeverity::hard ? "hard" : "soft") + ")\n";
        // Shows at most eight overlapping paths, each on its own indented line inside this one
        // entry.
        for (std::size_t i = 0; i < collision->overlappingPaths.size() && i < 8; ++i)
            piece += (i ? "\n" : "") + std::string("  - `") + collision->overlappingPaths[i] + "`";
        L.push_back(piece);
    } else {
        L.push_back("- Collision: none detected on git root");
    }
    L.push_back(in.unreadCount < 1
                    ? "- QEV unread: none in watch roots."
                    : "- QEV unread reviews: " + std::to_string(in.unreadCount) + " — open QEV before claiming clean.");
    L.push_back("- Surfaces: multi-surface local watch (Claude · Grok · Codex · Cursor · …)");
    L.push_back("");
    L.push_back("## This exchange");
    L.push_back("- When: " + in.exchange.ts);
    L.push_back("- Role: " + in.exchange.role);
    L.push_back("- Stable id: `" + in.exchange.id + "`");
    L.push_back("");
    L.push_back("### Body");
    // A body over kBodyLimit characters is cut to that many code points and ends with a line
    // holding only an ellipsis.
    L.push_back(UnicodeText::characterCount(in.exchange.body) > kBodyLimit
                    ? UnicodeText::firstCodePoints(in.exchange.body, kBodyLimit) + "\n…"
                    : in.exchange.body);
    L.push_back("");
    L.push_back("## Working tree");
    if (!paths.empty()) {
        std::string block;
        for (std::size_t i = 0; i < paths.size() && i < kWorkingTreeLimit; ++i)
            block += (i ? "\n" : "") + std::string("- `") + paths[i] + "`";
        L.push_back(block);
    } else if (allMeasured) {
        L.push_back("_No dirty paths captured for active sessions on this project._");
    } else {
        // The partial wording here always shows a count of 0, since no paths were captured.
        L.push_back(
            "_" + (nothingMeasured ? notMeasured : l10n.t("vl.kestrune.handoffDirty.partial", {{"count", "0"}})) + "_");
    }
    for (const char* line :
         {"", "## Decisions locked (fill / preserve)", "- [ ] Name the decision this exchange locked.",
          "- [ ] Note any constraint the next model must not re-open.", "", "## Open for next model",
          "- [ ] State the goal still in flight.", "- [ ] Verify dirty paths still match intent.",
          "- [ ] Prefer the smallest safe next action.", "- [ ] If QEV HIGH exists, resolve or acknowledge first.", "",
          "## Do not re-litigate",
          "- The selected exchange is the hand-off context; preserve its intent unless local "
          "evidence contradicts it.",
          "", "---"})
        L.push_back(line);
    // An empty version falls back to a fixed string.
    L.push_back("Generated by Vantorel " + (in.version.empty() ? std::string("0.0.9") : in.version) +
                " · local-only baton · also see ~/.local/share/Vantorel/handoffs/latest.md");
    std::string out;
    // Entries that hold several lines were already joined, so this adds one newline between
    // entries and none at the end.
    for (std::size_t i = 0; i < L.size(); ++i) out += (i ? "\n" : "") + L[i];
    return out;
}

}  // namespace qevkit::HandoffBrief
