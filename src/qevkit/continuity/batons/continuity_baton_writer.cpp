/*
 * Renders the three continuity batons as Markdown: the room baton across all live sessions, the
 * project baton from a ContinuityManifest and the recovery baton from a RecoveryInput. Each
 * builder appends lines to a vector and joins them with newlines; the project and recovery batons
 * end with a trailing newline, and the room baton does not. Shared helpers keep lane keys,
 * collision lines, header comments and timestamps formatted the same way in every baton. The room
 * baton caps its lists at fixed counts, and values that could not be read are spelled out as not
 * measured rather than left out.
 */
#include "qevkit/continuity/batons/continuity_baton_writer.h"

#include <algorithm>
#include <map>

#include "qevkit/continuity/stamps/continuity_time.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::ContinuityBatonWriter {

namespace {

using ContinuityTime::internetSeconds;

// Puts the separator only between elements, so a single line comes back unchanged and an empty
// vector gives "".
std::string join(const std::vector<std::string>& lines, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += separator;
        out += lines[i];
    }
    return out;
}

std::string severityWord(CollisionSeverity s) { return s == CollisionSeverity::hard ? "hard" : "soft"; }

std::string laneKey(const LiveSession& s) { return s.laneID.empty() ? s.sessionShort : s.laneID; }
std::string groupLabel(const LiveSession& s) { return s.continuityProject ? s.continuityProject->label : s.project; }
// The "label:" prefix keeps name-keyed groups apart from continuity project ids; sessions without
// a continuity project that share a project name fall into one group.
std::string groupKey(const LiveSession& s) {
    return s.continuityProject ? s.continuityProject->id : "label:" + s.project;
}

// A hard collision of 3 sessions on "app" reads "- **hard** 3 agents on app: " followed by the
// collision's detail text.
std::string collisionLine(const Collision& c) {
    return "- **" + severityWord(c.severity) + "** " + std::to_string(c.sessionCount) + " agents on " + c.projectLabel +
           ": " + c.detail();
}

}  // namespace

// The extra text goes just before the closing marker, so the recovery baton can add its
// prev-manifest field inside the same comment; a missing common dir prints "none".
std::string headerComment(const ContinuityProject& project, TimePoint generated, const std::string& extra) {
    return "<!-- vl-continuity/1 · project-id " + project.id + " · git-common-dir " +
           project.commonDir.value_or("none") + " · generated " + internetSeconds(generated) + extra + " -->";
}

std::string roomBaton(const std::vector<LiveSession>& sessions, const std::vector<Collision>& collisions,
                      std::int64_t qevUnread, const std::string& version, const std::optional<std::string>& snippet,
                      TimePoint now, const std::optional<BylawFingerprints>& bylaw) {
    std::vector<std::string> L;
    L.push_back("# Vantorel — continuity handoff");
    L.push_back("");
    L.push_back("Generated: " + internetSeconds(now));
    L.push_back("Purpose: resume after interrupt, crash, or context cut. Local only — not uploaded.");
    L.push_back("One baton per repository, append-only: `~/.local/share/Vantorel/continuity/<project-id>/`.");
    L.push_back("");

    // Inactive sessions go to the idle list; active ones are grouped, with groupIndex mapping each
    // group key to its slot, so groups start in first-seen order.
    std::vector<const LiveSession*> idle;
    std::vector<std::vector<const LiveSession*>> groups;
    std::map<std::string, std::size_t> groupIndex;
    for (const LiveSession& s : sessions) {
        if (!s.isActive) {
            idle.push_back(&s);
            continue;
        }
        // emplace inserts only for a new key, with the current group count as its index, so a new
        // empty group is appended at exactly that slot.
        auto [it, added] = groupIndex.emplace(groupKey(s), groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(&s);
    }
    // Groups are never empty, so front() is valid; they sort by canonical label comparison, then
    // by continuity project id, with an empty id for groups without a project.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        const auto order = UnicodeText::canonicalCompare(groupLabel(*a.front()), groupLabel(*b.front()));
        if (order != 0) return order < 0;
        const std::string ia = a.front()->continuityProject ? a.front()->continuityProject->id : "";
        const std::string ib = b.front()->continuityProject ? b.front()->continuityProject->id : "";
        return UnicodeText::canonicalLess(ia, ib);
    });
    std::size_t activeCount = 0;
    for (const auto& g : groups) activeCount += g.size();

    // This counts groups, not sessions; the active total goes in the next section header.
    L.push_back("## Projects (" + std::to_string(groups.size()) + ")");
    if (groups.empty()) L.push_back("- _No active sessions in the current Live window._");
    for (const auto& g : groups) {
        const LiveSession& first = *g.front();
        const std::string part = first.continuityProject ? " · project `" + first.continuityProject->id + "`" : "";
        L.push_back("- **" + groupLabel(first) + "**" + part + " · " + std::to_string(g.size()) + " active");
    }
    L.push_back("");

    L.push_back("## Active agents (" + std::to_string(activeCount) + ")");
    // Each group is taken by value, so sorting its lanes here leaves the group order and the
    // Projects list above untouched.
    for (auto g : groups) {
        L.push_back("### " + groupLabel(*g.front()));
        std::stable_sort(g.begin(), g.end(), [](const LiveSession* a, const LiveSession* b) {
            return UnicodeText::canonicalLess(laneKey(*a), laneKey(*b));
        });
        // At most 20 lanes per project and 24 written paths per lane are listed, though the
        // section header counts every active session.
        for (std::size_t i = 0; i < g.size() && i < 20; ++i) {
            const LiveSession& s = *g[i];
            // When git status was not read, an explicit not-measured note replaces the dirty count
            // instead of showing zero.
            const std::string dirty = s.dirtyUnmeasured
                                          ? "dirty: NOT MEASURED — git status was not read for this lane"
                                          : std::to_string(s.attributedDirtyPaths.size()) + " attributed of " +
                                                std::to_string(s.filesTouched) + " dirty";
            L.push_back("- **" + s.surface + "** · lane `" + laneKey(s) + "` · branch " + s.branch + " · " + dirty);
            L.push_back("  - cwd: `" + s.cwd + "`");
            if (s.gitRoot) L.push_back("  - git: `" + *s.gitRoot + "`");
            for (std::size_t p = 0; p < s.attributedDirtyPaths.size() && p < 24; ++p)
                L.push_back("  - wrote: `" + s.attributedDirtyPaths[p] + "`");
        }
    }
    L.push_back("");

    L.push_back("## Collisions");
    if (collisions.empty()) L.push_back("- none detected");
    // Only the first 10 collisions are printed, in input order, each with at most 8 overlapping
    // paths.
    for (std::size_t i = 0; i < collisions.size() && i < 10; ++i) {
        L.push_back(collisionLine(collisions[i]));
        for (std::size_t p = 0; p < collisions[i].overlappingPaths.size() && p < 8; ++p)
            L.push_back("  - `" + collisions[i].overlappingPaths[p] + "`");
    }
    L.push_back("");

    L.push_back("## Recently idle (context)");
    if (idle.empty()) L.push_back("- _none in window_");
    // At most 8 idle sessions are listed, in input order.
    for (std::size_t i = 0; i < idle.size() && i < 8; ++i)
        L.push_back("- " + idle[i]->surface + " · " + groupLabel(*idle[i]) + " · `" + laneKey(*idle[i]) + "`");

    // The QEV section appears only for a positive unread count; zero or a negative count leaves it
    // out.
    if (qevUnread > 0) {
        L.push_back("");
        L.push_back("## QEV");
        L.push_back("- Unread triad reviews: **" + std::to_string(qevUnread) +
                    "** — open QEV Pipeline before claiming clean.");
    }

    L.push_back("");
    L.push_back("## Bylaw (Session Law)");
    // Hashes are cut by code points, 16 for the effective hash and 12 for each rank, each followed
    // by an ellipsis; a rank hash that is absent gets no line.
    if (bylaw) {
        L.push_back("- Effective hash: `" + UnicodeText::firstCodePoints(bylaw->effectiveHash, 16) + "…`");
        if (bylaw->enterpriseHash)
            L.push_back("- Enterprise: `" + UnicodeText::firstCodePoints(*bylaw->enterpriseHash, 12) + "…`");
        if (bylaw->groupHash) L.push_back("- Group: `" + UnicodeText::firstCodePoints(*bylaw->groupHash, 12) + "…`");
        if (bylaw->deviceHash) L.push_back("- Device: `" + UnicodeText::firstCodePoints(*bylaw->deviceHash, 12) + "…`");
        // An empty ranks list prints "none"; otherwise the ranks are joined with " › ".
        L.push_back("- Ranks present: " + (bylaw->ranks.empty() ? std::string("none") : join(bylaw->ranks, " › ")));
    } else {
        L.push_back("- Effective hash: not measured — no bylaw document was read");
        L.push_back("- Ranks present: not measured");
    }
    L.push_back("- Law: Device does not supersede Group; Group does not supersede Enterprise.");

    // An empty snippet is treated like no snippet, so the section is left out.
    if (snippet && !snippet->empty()) {
        L.push_back("");
        L.push_back("## Last kestrune focus (snippet)");
        L.push_back(*snippet);
    }

    L.push_back("");
    L.push_back("## Open for next model");
    L.push_back("- [ ] Restate the goal that was in flight.");
    L.push_back("- [ ] Verify dirty paths still match intent.");
    L.push_back("- [ ] Do not re-litigate locked decisions without evidence.");
    L.push_back("- [ ] Prefer the smallest safe next action.");
    L.push_back("");
    L.push_back("---");
    L.push_back("Vantorel " + version + " · auto-handoff · local baton");
    return join(L, "\n");
}

// Rows for one manifest lane: heading, branch with last activity, cwd, then worktree and
// transcript lines that each have a fallback text, an optional brief line and the attributed
// paths.
std::vector<std::string> laneRows(const ContinuityManifest::Lane& lane) {
    std::vector<std::string> L;
    L.push_back("### " + lane.laneID + " · " + lane.surface);
    L.push_back("- Branch " + lane.branch + " · last activity " + internetSeconds(lane.lastActivity));
    L.push_back("- cwd: `" + lane.cwd + "`");
    L.push_back(lane.worktree ? "- Worktree: `" + *lane.worktree + "`"
                              : "- Worktree: none — not inside a git repository");
    L.push_back(lane.transcriptPath ? "- Transcript: `" + *lane.transcriptPath + "`" : "- Transcript: not recorded");
    if (lane.brief) {
        const ContinuityBrief& b = *lane.brief;
        // Shows only the first 12 code points of the digest; the last clause flags a lane whose
        // first record does not match the brief.
        L.push_back("- Brief: `" + b.parentTranscript + "` · tool_use `" + b.toolUseId + "` · sha256 `" +
                    UnicodeText::firstCodePoints(b.sha256, 12) + "` · " + std::to_string(b.bytes) + " bytes · " +
                    (b.firstRecordMatches ? "the lane's first record matches"
                                          : "⚠️ the lane's first record does NOT match"));
    }
    // An empty attributed list is stated outright rather than the line being left out.
    if (lane.attributed.empty()) {
        L.push_back("- Wrote (attributed, still dirty): none shown by its transcript");
    } else {
        std::vector<std::string> paths;
        for (const std::string& p : lane.attributed) paths.push_back("`" + p + "`");
        L.push_back("- Wrote (attributed, still dirty): " + join(paths, " · "));
    }
    return L;
}

// Lanes are written in the order of m.lanes; collisions are printed without their overlapping
// paths and capped at 10.
std::string projectBaton(const ContinuityManifest& m, const std::vector<Collision>& collisions) {
    std::vector<std::string> L;
    L.push_back("# Continuity baton · " + m.project.label);
    L.push_back("");
    L.push_back(headerComment(m.project, m.generatedAt, ""));
    L.push_back("Generated deterministically by Vantorel " + m.version +
                ". No model wrote this. Verify before you trust it.");
    L.push_back(
        "Local only — not uploaded. History is append-only: every earlier baton of this project is kept for 90 "
        "days.");
    L.push_back("");

    L.push_back("## Worktrees (" + std::to_string(m.worktrees.size()) + ")");
    if (m.worktrees.empty()) L.push_back("- none — no lane of this project is inside a git repository");
    std::vector<const ContinuityManifest::Worktree*> unmeasured;
    for (const auto& t : m.worktrees) {
        const std::string branch = t.branch.value_or("unknown");
        // A worktree whose status was not measured gets a note and is kept for the unattributed
        // section; a missing flag counts as measured, and a missing branch prints "unknown".
        if (t.dirtyUnmeasured.value_or(false)) {
            unmeasured.push_back(&t);
            // Dirty entries gathered despite the failed status are shown as a lower bound, "at
            // least N".
            L.push_back("- `" + t.root + "` · branch " + branch +
                        " · dirty: NOT MEASURED — git status failed or timed out" +
                        (t.dirty.empty() ? "" : " (at least " + std::to_string(t.dirty.size()) + ")"));
        } else {
            L.push_back("- `" + t.root + "` · branch " + branch + " · " + std::to_string(t.dirty.size()) + " dirty");
        }
    }
    L.push_back("");

    L.push_back("## Lanes (" + std::to_string(m.lanes.size()) + ") — this project only");
    for (const auto& lane : m.lanes)
        for (std::string& row : laneRows(lane)) L.push_back(std::move(row));
    L.push_back("");

    // When any worktree is unmeasured, the header adds ", and not measured" and each such root
    // gets its own line before the listed files.
    L.push_back("## Unattributed dirty files (" + std::to_string(m.unattributed.size()) +
                (unmeasured.empty() ? "" : ", and not measured") + ")");
    for (const auto* t : unmeasured)
        L.push_back("- not measured in `" + t->root +
                    "` — git status failed or timed out, so which files are dirty is unknown");
    // The all-attributed line appears only when no worktree is unmeasured and no unattributed file
    // is listed.
    if (unmeasured.empty() && m.unattributed.empty())
        L.push_back("- none — every dirty file is attributed to a lane above");
    for (const auto& u : m.unattributed)
        L.push_back("- `" + u.path + "` in `" + u.root +
                    "` — no lane's transcript shows a write. ⚠️ Decide before committing.");
    L.push_back("");

    L.push_back("## Collisions");
    if (collisions.empty()) L.push_back("- none detected");
    for (std::size_t i = 0; i < collisions.size() && i < 10; ++i) L.push_back(collisionLine(collisions[i]));
    L.push_back("");
    L.push_back("---");
    L.push_back("Vantorel " + m.version + " · continuity baton · project `" + m.project.id + "`");
    return join(L, "\n") + "\n";
}

// Missing reboot or heartbeat times fall back to a default TimePoint; the final return covers a
// kind outside the listed cases.
std::string verdictWords(const ContinuityVerdict& v) {
    switch (v.kind) {
        case ContinuityVerdict::Kind::reboot:
            return "RECOVERY after reboot at " + internetSeconds(v.boot.value_or(TimePoint{})) + " (UTC)";
        case ContinuityVerdict::Kind::vantorelDied:
            return "RECOVERY after Vantorel stopped (last heartbeat " +
                   internetSeconds(v.lastHeartbeat.value_or(TimePoint{})) + ", UTC)";
        case ContinuityVerdict::Kind::none: return "no recovery";
        case ContinuityVerdict::Kind::unmeasured: return "no recovery — the crash check could not tell";
    }
    return "no recovery";
}

// No tail means the transcript could not be read, and a tail with no last call means no tool call
// was seen. Otherwise the finished flag picks finished or interrupted, and the time and target are
// appended when present.
std::string stateLine(const std::optional<ContinuityRecovery::LaneTail>& tail) {
    if (!tail) return "- State: **not measured** — the transcript could not be read";
    if (!tail->last) return "- State: **never started work** — no tool call in the transcript's tail";
    const auto& call = *tail->last;
    return std::string("- State: ") + (call.finished ? "**finished**" : "**interrupted**") + " · last tool call `" +
           call.name + "`" + (call.at ? " at " + internetSeconds(*call.at) : "") +
           (call.target ? " → `" + *call.target + "`" : "");
}

std::string recoveryBaton(const RecoveryInput& in) {
    using Reading = RecoveryInput::Ledger::Reading;
    using State = RecoveryInput::Write::State;
    std::vector<std::string> L;
    L.push_back("# Continuity baton · " + in.project.label + " · " + verdictWords(in.verdict));
    L.push_back("");
    L.push_back(headerComment(in.project, in.generatedAt, " · prev-manifest " + in.prevManifestSHA.value_or("none")));
    L.push_back("Generated deterministically by Vantorel " + in.version +
                ". No model wrote this. Verify before you trust it.");
    L.push_back("");

    L.push_back("## 0 · Freeze");
    const std::string head = in.frozen.head ? "HEAD `" + *in.frozen.head + "`" : "HEAD unreadable";
    // Counts are printed only when both modified and untracked are known; if either is missing,
    // the not-measured text stands for both.
    const std::string counts =
        in.frozen.modified && in.frozen.untracked
            ? std::to_string(*in.frozen.modified) + " modified · " + std::to_string(*in.frozen.untracked) + " untracked"
            : "modified / untracked not measured — the frozen status.txt could not be read";
    L.push_back("- Backup: `" + in.frozen.directory + "` · " + head + " · " + counts);
    L.push_back("- Snapshot ref: none — dirty-tree snapshots are not built yet. The backup above is the freeze.");
    L.push_back("- Locks found: not measured — not built yet. ⛔ Vantorel never clears a lock it did not take.");
    L.push_back("- Was running: not measured — not built yet. Nothing was restarted.");
    L.push_back("");

    L.push_back("## 1 · Lanes (" + std::to_string(in.lanes.size()) + ") — one row each, this project only");
    if (in.lanes.empty()) L.push_back("- none — the pre-crash baton listed no lane");
    for (const auto& lane : in.lanes) {
        // A pointer that is null when there is no brief lets each line below test for it; a
        // missing description or model prints its fallback text.
        const ContinuityBrief* b = lane.brief ? &*lane.brief : nullptr;
        L.push_back("### " + lane.laneID + " · " +
                    (b && b->description ? *b->description : std::string("no description recorded")));
        L.push_back("- Harness " + lane.surface + " · model " + (b && b->model ? *b->model : "not recorded") +
                    (b ? " · parent `" + b->parentTranscript + "`" : ""));
        L.push_back(stateLine(lane.tail));
        L.push_back(b ? "- Brief: `" + b->parentTranscript + "` · tool_use `" + b->toolUseId + "` · sha256 `" +
                            UnicodeText::firstCodePoints(b->sha256, 12) + "` · " + std::to_string(b->bytes) + " bytes"
                      : "- Brief: not captured — not a Claude Code subagent, or its parent's tool_use was not found");
        // A recorded path with no byte count is reported as missing now.
        L.push_back(lane.transcriptPath
                        ? "- Transcript: `" + *lane.transcriptPath + "`" +
                              (lane.transcriptBytes ? " (" + std::to_string(*lane.transcriptBytes) + " bytes)"
                                                    : " (missing now)")
                        : "- Transcript: not recorded");
        if (lane.ledgers.empty()) {
            L.push_back("- Ledger: none read or edited in the transcript's tail");
        } else {
            std::vector<std::string> cells;
            for (const auto& l : lane.ledgers) {
                // Each ledger becomes one cell: counted ledgers show done, in-flight, not-started
                // and blocked counts, while absent and unreadable ones are named but not counted.
                switch (l.reading) {
                    case Reading::counted:
                        cells.push_back("`" + l.path + "` — [x] " + std::to_string(l.done) + " · [~] " +
                                        std::to_string(l.inFlight) + " · [ ] " + std::to_string(l.notStarted) +
                                        " · [!] " + std::to_string(l.blocked));
                        break;
                    case Reading::absent: cells.push_back("`" + l.path + "` — no longer on disk (not counted)"); break;
                    case Reading::unreadable:
                        cells.push_back("`" + l.path +
                                        "` — could not be read (a link, a permission or too large — not counted)");
                        break;
                }
            }
            L.push_back("- Ledger: " + join(cells, " ; "));
        }
        if (lane.wrote.empty()) {
            L.push_back("- Wrote (attributed): none shown by its transcript");
        } else {
            std::vector<std::string> writes;
            for (const auto& w : lane.wrote) {
                // Any state other than dirty, midEdit and clean falls through to the not-measured
                // wording.
                const char* words = w.state == State::dirty     ? " (dirty)"
                                    : w.state == State::midEdit ? " (**mid-edit**)"
                                    : w.state == State::clean   ? " (clean)"
                                                                : " (dirty or clean: not measured)";
                writes.push_back("`" + w.path + "`" + words);
            }
            L.push_back("- Wrote (attributed): " + join(writes, " · "));
        }
        if (lane.evidence.empty()) {
            L.push_back("- Evidence: none cited from a scratchpad by its ledgers");
        } else {
            std::vector<std::string> items;
            // Every cited evidence item is marked lost, since nothing captured it.
            for (const auto& e : lane.evidence) items.push_back("`" + e + "` → **LOST** (never captured)");
            L.push_back("- Evidence: " + join(items, " · ") +
                        " — scratchpad capture is not built; re-measure before trusting the [x] that cites it");
        }
    }

    L.push_back("");
    L.push_back("## 2 · Unattributed dirty files");
    // A missing list means the files could not be measured, which differs from an empty list,
    // which prints "none".
    if (!in.unattributed) {
        L.push_back(
            "- not measured — the frozen status.txt could not be read, so which files are dirty is unknown. ⚠️ "
            "Run "
            "`git status` in the worktree before committing.");
    } else if (in.unattributed->empty()) {
        L.push_back("- none");
    } else {
        for (const auto& path : *in.unattributed)
            L.push_back("- `" + path + "` — no lane's transcript shows a write. ⚠️ Decide before committing.");
    }

    L.push_back("");
    L.push_back("## 3 · Open decisions carried");
    // Collects every ledger, across all lanes, whose reading was not counted, so the decisions
    // section can say which ledgers its [!] rows could not cover.
    std::vector<std::string> notRead;
    for (const auto& lane : in.lanes)
        for (const auto& l : lane.ledgers)
            if (l.reading != Reading::counted) notRead.push_back("`" + l.path + "`");
    const std::string list = join(notRead, ", ");
    // With no decisions, the line says none only when every ledger was counted, and otherwise
    // names how many were not read and which. With decisions, each is printed with its ledger,
    // followed by the not-read note when needed.
    if (in.decisions.empty()) {
        L.push_back(notRead.empty() ? "- none — no [!] row in the ledgers these lanes touched"
                                    : "- none in the ledgers read — NOT MEASURED for " +
                                          std::to_string(notRead.size()) + " not read: " + list);
    } else {
        for (const auto& d : in.decisions) L.push_back(d.line + " (from " + d.ledger + ")");
        if (!notRead.empty())
            L.push_back("- NOT MEASURED for " + std::to_string(notRead.size()) +
                        " not read (their [!] rows are not above): " + list);
    }

    L.push_back("");
    L.push_back("## 4 · Next move for the orchestrator (a checklist, not an instruction to a lane)");
    L.push_back("- [ ] Confirm the backup exists before touching the tree.");
    L.push_back(
        "- [ ] For each interrupted lane: re-dispatch from its brief + the recovery addendum, close it, or hold it — "
        "and record which.");
    L.push_back("- [ ] Re-run any evidence marked LOST before trusting the [x] that cited it.");
    L.push_back("- [ ] Nothing mid-edit is committed until someone finishes that thought.");
    L.push_back("");
    L.push_back("---");
    L.push_back("Vantorel " + in.version + " · recovery baton · project `" + in.project.id +
                "` · Vantorel never re-dispatches a lane by itself");
    return join(L, "\n") + "\n";
}

}  // namespace qevkit::ContinuityBatonWriter
