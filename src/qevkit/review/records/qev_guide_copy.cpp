/*
 * Holds the review guide's texts: four headline lookups through the shared localiser, and nine
 * constant English pane bodies bound to string literals. panes() gathers the bodies with an id and
 * a title into one static array, whose order is the order the guide shows. Every view points into
 * literals with static storage, so the span and its views stay valid for the whole run.
 */
#include "qevkit/review/records/qev_guide_copy.h"

#include <array>

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::QevGuideCopy {

// Each call asks the shared L10n for its key again, so a language change shows at the next read;
// nothing is cached here.
std::string productName() { return L10n::shared().t("qev.review.qevPipeline"); }
std::string triadLine() { return L10n::shared().t("qev.review.zizevEchoZenIndependentPost"); }
std::string lawLine() { return L10n::shared().t("qev.review.theAuthorCannotAuditThemselves"); }
std::string headerBlurb() { return L10n::shared().t("qev.review.independentOfLiveAuditMulti"); }

// The curly apostrophe and the dash are multi-byte UTF-8, so size() on these views counts bytes,
// not characters.
const std::string_view whatItIs =
    "Independent review is a panel of three reviewers (Zizev, Zovo, Duz). After agent work finishes, an "
    "out-of-process worker (tools/qev-auto) reads the change, runs the three reviewers, and writes findings under "
    "each repo’s .qev/findings/. Vantorel is where you read them: set how reviews run, scan findings, acknowledge "
    "HIGH — it never invents a review inside its own process.";

// Adjacent literals are joined by the compiler into one literal, so no concatenation happens at
// run time.
const std::string_view independence =
    "Review is set up independently of Live sessions, the git Audit engine, Team and Decisions: its kill switch, "
    "scopes, models and watched repos live in these panes and in each repo’s .qev/config.json. Turning review off "
    "does not stop Live; clearing Live filters does not turn review off.";

const std::string_view members =
    "The three reviewers run as separate verdicts on the same change. Each can PASS / FLAG / BLOCK with its own "
    "summary and findings. A missing or failed reviewer marks the panel incomplete — that is not a green pass. Each "
    "reviewer gets its own row; there are no reviewer modes to configure. Every finding on the Queue names the seat "
    "that found it — Zizev (memory), Zovo (the ask), Duz (the code) — and the seat control shows one seat at a time. "
    "Vavuvude is a fourth seat with a run of its own: once it runs on a repository, it reviews committed work cold "
    "and hunts the defect nobody claimed. Where it has not run yet, the board says so rather than showing a zero.";

// The only body with its own line breaks: six embedded newlines, one per bullet plus two within
// the closing sentences. The other bodies are single runs of text.
const std::string_view scopes =
    "Three scopes configure independently (enable / cadence per scope):\n"
    "• last-work — after Stop / SubagentStop (session work just finished)\n"
    "• last-commit — after commits land (git-shaped review)\n"
    "• last-wave — deeper pass (research mode raises effort and tightens cadence)\n"
    "Multi-project is the default: each Pipeline watch root is reviewed. Desktop\n"
    "“Run all projects” shells qev.mjs once per root with --repo / QEV_REPO_ROOT.\n"
    "Live git roots that already have .qev/ are auto-absorbed into the pipeline.";

// This warning about saved variable names and a server address stays fixed English, like every
// pane body, whatever the app language.
const std::string_view configFlow =
    "Operator intent is set here (Pipeline / Heartbeat / LLM). Save writes a controlled merge into each watch root’s "
    ".qev/config.json — separate files per repo, same operator intent. Unknown keys in existing JSON are preserved. "
    "Kill switch sets enabled:false and may write .qev/DISABLED. Secrets never live in Desktop: only env var names "
    "(e.g. OPENROUTER_API_KEY) for the worker process. Those names are not secret, but Save writes them — the "
    "provider key's variable name and the local model server's address — into each watched repo's "
    ".qev/config.json, which you may commit: anyone who can read the repo sees them.";

const std::string_view doctor =
    "Heartbeat → Doctor has two layers: (1) surface doctor — tool present, runnable roots, notify queue pending, "
    "global inject + QEV_LIVE_FINDINGS live file, inject on/off (inject-off is beacon not green), Grok rule + active "
    "Grok session count, self-track; (2) per-root health — missing path, no .qev, DISABLED kill switch, findings "
    "counts. Neither is Live Surface health. Seed findings show a seed badge — board-proof only, not a live triad "
    "green pass. Inject markdown for seeds says SEED/board-proof, never Full panel green theater.";

const std::string_view realtime =
    "Real-time surface (docs/45 + docs/48): when any of Zizev / Zovo / Duz finishes a finding, the worker writes "
    ".qev/inbox + QEV_LIVE_FINDINGS.md (progressive partials + full panel) and drops a notify-queue file — Vantorel "
    "posts desktop notifications (never through a script runner). Multi-session fan-out hits every watched repo, "
    "active Grok cwds (~/.grok/active_sessions.json), and ~/.local/share/Vantorel/session-inject/. "
    "Claude Code: a UserPromptSubmit hook (scripts/qev-session-inject-hook.sh) adds a finding to the next turn of "
    "each session working in that repo, once per session. Acknowledging a finding here stops it reaching any "
    "session; nothing else does. Grok Build: UserPromptSubmit stdout is ignored — re-read QEV_LIVE_FINDINGS.md + "
    "standing ~/.grok/rules/00-qev-live-check.md. Review still never runs inside the author session.";

const std::string_view demoDay =
    "Demo day: bash scripts/demo-day.sh → open Desktop → Findings ▸ Review → Guide (30s) → Pipeline repos → "
    "Heartbeat Doctor → Queue. Live stays for radar. Team stays for enroll. Never claim Beta without Brenquil §8. "
    "Operator index: docs/25.";

const std::string_view notThis =
    "Independent review is not Audit (no git board). Not Team cloud. Not an in-process LLM. Not a substitute for "
    "Brenquil §8 product approval. HIGH findings can still ring Alerts when that toggle is on.";

// A function-local static, so the array is built once, on the first call, with thread-safe
// initialisation, and the span views it directly.
std::span<const Pane> panes() {
    // The size 9 must match the initialiser. With fewer entries, the rest would be panes with
    // empty views; with more, the code would not compile. Ids are short fixed keys, separate from
    // the titles.
    static const std::array<Pane, 9> list = {{
        {"what", "What independent review is", whatItIs},
        {"independent", "Configured independently", independence},
        {"members", "Three independent reviewers", members},
        {"scopes", "Scopes configure independently", scopes},
        {"config", "Where config lives", configFlow},
        {"doctor", "Doctor per root", doctor},
        {"realtime", "Real-time notify + session inject", realtime},
        {"demo", "Demo day path", demoDay},
        {"boundary", "What independent review is not", notThis},
    }};
    // Converts the array to a span over all nine panes without copying them.
    return list;
}

}  // namespace qevkit::QevGuideCopy
