/*
 * Turns drift rows, each a decision with its latest evaluation, into the texts the decisions
 * screen shows: the reading above the board, the panel for an empty or first-run board, each
 * card's face, its context menu, its Markdown copy, the section-head labels, the attach sheet's
 * preview and save rule, and the record form's errors. Most strings come from keyed lookups in the
 * shared localizer, but several bodies and button titles are fixed English literals. Only rows
 * whose status is active count as open, and the reading and first-run panel count only those.
 * Every function here is a pure mapping from its arguments, apart from the localizer and the
 * current locale.
 */
#include "qevkit/decisions/views/decisions_views.h"

#include <algorithm>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace qevkit {

namespace {

// Looks the key up in the shared localizer; the named arguments fill the matching placeholders in
// the looked-up text.
std::string viewsText(std::string_view key, const L10nArgs& args = {}) { return L10n::shared().t(key, args); }

// Open means the decision's status is active, so superseded or deferred rows drop out of every
// count below.
bool viewsIsOpen(const DriftRow& row) { return row.decision.status.isActive(); }

// The verdicts where a check produced no answer. They are treated as unknown, never as drift: the
// first-run panel counts them separately, and canSave refuses a preview with one of them.
bool viewsCouldNotRun(DriftVerdict verdict) {
    return verdict == DriftVerdict::checkFailed || verdict == DriftVerdict::repoMissing ||
           verdict == DriftVerdict::timedOut;
}

// Prefixes the check kind's label when the evaluation names one, giving "<label>: <summary>", and
// gives the bare summary otherwise.
std::string viewsEvidence(const DriftEvaluation& evaluation) {
    return evaluation.checkKind ? label(*evaluation.checkKind) + ": " + evaluation.summary : evaluation.summary;
}

}  // namespace

// Falls back to the whole root text when the last component is empty, so provenance and Markdown
// never show a blank repo name.
std::string decisionRepoName(std::string_view repoRoot) {
    std::string name = LexicalPath::lastComponent(repoRoot);
    return name.empty() ? std::string(repoRoot) : name;
}

// Counts only open rows, then picks the first case that applies: one drift, several drifts, never
// swept with open rows, unverified rows, every row closed, no rows at all, else holding. For
// example, two open rows, one drifted and one unverified, give the single-drift overline with the
// "others" sentence appended. Drift outranks a missing sweep time, so drifted rows show as drifted
// even when sweptAt is empty.
DecisionsReading DecisionsReading::resolve(const std::vector<DriftRow>& rows, std::optional<TimePoint> sweptAt) {
    int open = 0;
    int drifted = 0;
    int unverified = 0;
    for (const auto& row : rows) {
        if (!viewsIsOpen(row)) continue;
        ++open;
        if (row.group() == DriftGroup::drifted) ++drifted;
        if (row.group() == DriftGroup::unverified) ++unverified;
    }
    // Concatenated directly onto either drift sentence with no separator added here, so the
    // looked-up text carries its own spacing.
    const std::string others = unverified > 0 ? viewsText("vl.decisions.othersWereRecordedAndNever") : "";
    if (drifted == 1)
        return {Tone::drifted, viewsText("vl.decisions.aDecisionHasDrifted"),
                viewsText("vl.decisions.aCheckRanAndWhat") + others, sweptAt};
    if (drifted > 1)
        return {Tone::drifted, viewsText("vl.decisions.decisionsHaveDrifted"),
                viewsText("vl.decisions.checksRanAndWhatMore") + others, sweptAt};
    if (!sweptAt && open > 0)
        return {Tone::notChecked, viewsText("vl.decisions.notCheckedYet"),
                viewsText("vl.decisions.nothingHasBeenCheckedAgainst"), std::nullopt};
    if (unverified > 0)
        return {Tone::notChecked, viewsText("vl.decisions.notChecked"), viewsText("vl.decisions.noCheckHasFoundDrift"),
                sweptAt};
    // Rows exist but none is open, so every recorded decision is closed; the empty-record case
    // that follows is reached only when rows is empty.
    if (open == 0 && !rows.empty())
        return {Tone::nothingOpen, viewsText("vl.decisions.nothingOpen"),
                viewsText("vl.decisions.everyRecordedDecisionIsClosed"), sweptAt};
    if (rows.empty())
        return {Tone::nothingOpen, viewsText("vl.decisions.nothingOnRecord"),
                viewsText("vl.decisions.noDecisionIsOnRecord"), sweptAt};
    return {Tone::holding, viewsText("vl.decisions.holding"), viewsText("vl.decisions.everyOpenDecisionHasA"), sweptAt};
}

// Without a sweep time the "not checked yet" text is returned. Otherwise the date is the weekday,
// day, month and time joined by " · ", then a space and the zone abbreviation, all in the current
// locale, placed into the asOf template as "date".
std::string DecisionsReading::asOf(std::string_view timeZone) const {
    if (!sweptAt) return viewsText("vl.decisions.notCheckedYet2");
    const std::string locale = L10nFormat::currentLocale();
    const std::string date = L10nFormat::weekdayDayMonthTime(*sweptAt, timeZone, locale, " \u00B7 ") + " " +
                             L10nFormat::zoneAbbreviation(*sweptAt, timeZone, locale);
    return viewsText("vl.decisions.asOf", {{"date", date}});
}

std::string_view DecisionsFirstRun::name(Kind kind) {
    switch (kind) {
        case Kind::scanning: return "scanning";
        case Kind::noReposFound: return "noReposFound";
        case Kind::noCandidatesInHistory: return "noCandidatesInHistory";
        case Kind::seededNothingChecked: return "seededNothingChecked";
        case Kind::nothingDrifted: return "nothingDrifted";
        case Kind::driftPresent: return "driftPresent";
        case Kind::unreadable: return "unreadable";
    }
    // Reached only for a value outside the named cases, which yields an empty name.
    return {};
}

// Cases are tried in a fixed order: unreadable, any open drift, still scanning with nothing open,
// no repos, no open rows, every open row unverified, some checks that could not run, else nothing
// drifted. Scanning is tried before the repo count, so an unscanned run with zero repos still
// shows the scanning panel. Only the last four cases offer the good-check text as the secondary
// title.
DecisionsFirstRun DecisionsFirstRun::resolve(const std::vector<DriftRow>& rows, int repoCount, bool hasScanned,
                                             bool unreadable, std::optional<TimePoint> checkedAt) {
    const std::string goodCheck = viewsText("vl.services.whatMakesAGoodCheck");
    if (unreadable) {
        std::string body = viewsText("vl.decisions.unreadableBody");
        // The check time is added only when known, and only as a time of day because the date
        // style is omitted.
        if (checkedAt) {
            const std::string time = L10nFormat::date(*checkedAt, L10nFormat::DateStyle::omitted,
                                                      L10nFormat::TimeStyle::standard, L10nFormat::currentLocale());
            body += " " + viewsText("vl.decisions.unreadableCheckedAt", {{"time", time}});
        }
        return {Kind::unreadable, viewsText("vl.decisions.unreadableTitle"), body,
                viewsText("vl.decisions.unreadableRetry"), std::nullopt};
    }
    // Pointers into the caller's rows, valid only for the length of this call.
    std::vector<const DriftRow*> open;
    for (const auto& row : rows)
        if (viewsIsOpen(row)) open.push_back(&row);
    // Tests the verdict itself rather than the row's group, and any single open drifted row is
    // enough.
    if (std::any_of(open.begin(), open.end(), [](auto* r) { return r->evaluation.verdict == DriftVerdict::drifted; }))
        return {Kind::driftPresent, viewsText("vl.services.somethingHasDrifted"),
                "Open the oldest one \u2014 age is the harm.", viewsText("vl.services.openOldestDrift"), std::nullopt};
    if (!hasScanned && open.empty())
        return {Kind::scanning, viewsText("vl.services.readingThisMacSGit"),
                "Vantorel is looking for commits that recorded a decision. Nothing is claimed about your code until a "
                "check is attached.",
                viewsText("vl.services.scanGitHistory"), std::nullopt};
    if (repoCount == 0)
        return {Kind::noReposFound, viewsText("vl.services.noRepoToReadDecisions"),
                "Point Vantorel at a repo and it reads the decisions out of its git history \u2014 no configuration, "
                "no upload.",
                std::string(kAddARepo), std::nullopt};
    // Reached only when repoCount is non-zero and nothing is open; the noun is "repo" for exactly
    // one repo, e.g. 1 gives "repo" and 3 gives "repos".
    if (open.empty())
        return {Kind::noCandidatesInHistory,
                viewsText("vl.services.noDecisionsFoundIn",
                          {{"repoCount", std::to_string(repoCount)}, {"noun", repoCount == 1 ? "repo" : "repos"}}),
                "Vantorel reads commit subjects that record a decision \u2014 a feat, fix or refactor that cites a "
                "document or gives a reason. You can also record one by hand.",
                viewsText("vl.services.scanGitHistory"), goodCheck};
    // The open list is non-empty here, so all_of means every open row sits in the unverified
    // group.
    if (std::all_of(open.begin(), open.end(), [](auto* r) { return r->group() == DriftGroup::unverified; }))
        return {Kind::seededNothingChecked,
                viewsText("vl.services.decisionsNoneCheckedYet", {{"count", std::to_string(open.size())}}),
                "Every row below came out of your git history and says so. Attach a check to one and Vantorel can "
                "tell you whether it is still true in the code.",
                "Attach a check", goodCheck};
    // Drifted rows already returned above, so this counts open rows whose check could not run; for
    // example, 2 such rows give "2 checks did not produce an answer at all" in the body.
    const auto failed =
        std::count_if(open.begin(), open.end(), [](auto* r) { return viewsCouldNotRun(r->evaluation.verdict); });
    if (failed > 0) {
        const std::string noun = failed == 1 ? "check" : "checks";
        const std::string count = std::to_string(failed);
        return {Kind::nothingDrifted,
                viewsText("vl.services.nothingHasDriftedAndCould", {{"couldNotCheck", count}, {"noun", noun}}),
                "No decision came back drifted. " + count + " " + noun + " did not " +
                    "produce an answer at all, so those decisions are unknown, not clear. " +
                    "They are listed under Unverified.",
                "Attach a check", goodCheck};
    }
    return {Kind::nothingDrifted, viewsText("vl.services.nothingHasDrifted"),
            "Every decision whose check actually ran is still true in the code. The ones below without a check are "
            "still unanswered.",
            "Attach a check", goodCheck};
}

// Provenance reads repo name, then the document reference when there is one, then the origin,
// joined by " · ", e.g. "app · docs/0042 · <from git history>". Evidence is filled only when
// checks exist. The state label is the closing word for superseded or deferred decisions and the
// verdict's label otherwise, and the action follows the row's group.
DecisionCardFace DecisionCardFace::of(const DriftRow& row) {
    const DecisionRecord& d = row.decision;
    DecisionCardFace face;
    face.provenance = decisionRepoName(d.repoRoot);
    if (d.docRef) face.provenance += " \u00B7 " + *d.docRef;
    face.provenance += " \u00B7 " + viewsText(d.origin == DecisionOrigin::gitHistory ? "vl.services.fromGitHistory"
                                                                                     : "vl.services.recordedByHand");
    face.hasChecks = !d.checks.empty();
    if (d.checks.empty()) {
        face.checkLines.push_back(viewsText("vl.decisions.noMechanicalCheckIsAttached"));
    } else {
        for (const auto& check : d.checks)
            face.checkLines.push_back(viewsText("vl.decisions.checkLine", {{"check", check.restatement()}}));
        face.evidence = viewsEvidence(row.evaluation);
    }
    using Case = DecisionStatus::Case;
    if (d.status.kind == Case::superseded || d.status.kind == Case::deferred) {
        const std::string word = viewsText(d.status.kind == Case::superseded ? "vl.decisions.closedSuperseded"
                                                                             : "vl.decisions.closedDeferred");
        // The closing word, an em dash, then the stored reason, e.g. "<Superseded> — replaced by
        // the queue design".
        face.closedLine = word + " \u2014 " + d.status.reason;
        face.stateLabel = word;
    } else {
        face.stateLabel = label(row.evaluation.verdict);
    }
    // The switch has no default, so any group outside these four leaves the action at none.
    switch (row.group()) {
        case DriftGroup::closed: face.action = Action::reopen; break;
        case DriftGroup::drifted: face.action = Action::closeWithReason; break;
        case DriftGroup::unverified: face.action = Action::attach; break;
        case DriftGroup::holding: face.action = Action::none; break;
    }
    return face;
}

// Attach always comes first. Active decisions add supersede and defer, closed ones add reopen, and
// only git-history decisions can be dismissed. The divider and the three copy or reveal entries
// always end the list. A hand-recorded active decision gives seven entries: attach, supersede,
// deferral, divider, copyDecision, copyCommit, revealRepo.
std::vector<DecisionMenuEntry> decisionMenuEntries(const DriftRow& row) {
    using E = DecisionMenuEntry;
    std::vector<E> entries{E::attach};
    if (row.decision.status.isActive()) {
        entries.push_back(E::supersede);
        entries.push_back(E::deferral);
    } else {
        entries.push_back(E::reopen);
    }
    if (row.decision.origin == DecisionOrigin::gitHistory) entries.push_back(E::dismiss);
    for (E tail : {E::divider, E::copyDecision, E::copyCommit, E::revealRepo}) entries.push_back(tail);
    return entries;
}

std::string decisionMenuTitle(DecisionMenuEntry entry, const DriftRow& row) {
    switch (entry) {
        case DecisionMenuEntry::attach:
            // The title depends on whether the decision already has a check.
            return viewsText(row.decision.checks.empty() ? "vl.decisions.attachACheckEllipsis"
                                                         : "vl.decisions.addAnotherCheck");
        case DecisionMenuEntry::supersede: return viewsText("vl.decisions.markSuperseded");
        case DecisionMenuEntry::deferral: return viewsText("vl.decisions.deferEllipsis");
        case DecisionMenuEntry::reopen: return viewsText("vl.decisions.reopen");
        case DecisionMenuEntry::dismiss: return viewsText("vl.decisions.notADecisionDismiss");
        // The divider has an empty title, which is how a caller tells it apart from the other
        // entries.
        case DecisionMenuEntry::divider: return {};
        case DecisionMenuEntry::copyDecision: return viewsText("vl.decisions.copyDecision");
        case DecisionMenuEntry::copyCommit: return viewsText("vl.decisions.copyCommit");
        case DecisionMenuEntry::revealRepo: return viewsText("vl.decisions.revealRepoInFinder");
    }
    return {};
}

namespace DriftMarkdown {

// Lines come in a fixed order: heading, blank line, repo, then document, commit, verdict,
// evidence, age, checks and closing reason where present. They are joined by newlines with no
// trailing newline.
std::string render(const DriftRow& row) {
    const DecisionRecord& d = row.decision;
    std::vector<std::string> lines{"### " + d.title, "", "- Repo: `" + decisionRepoName(d.repoRoot) + "`"};
    if (d.docRef) lines.push_back("- Document: " + *d.docRef);
    // Shows at most the first 12 characters of the commit; a shorter sha is kept whole by substr.
    if (d.commitSha) lines.push_back("- Commit: `" + d.commitSha->substr(0, 12) + "`");
    lines.push_back("- Verdict: **" + label(row.evaluation.verdict) + "**");
    lines.push_back("- Evidence: " + viewsEvidence(row.evaluation));
    if (auto age = row.ageText()) lines.push_back("- Age: " + *age);
    // Without checks a single line says nothing about the code is claimed; with checks, each gets
    // its own line.
    if (d.checks.empty()) lines.push_back("- Check: none attached \u2014 nothing about the code is claimed");
    for (const auto& check : d.checks) lines.push_back("- Check: " + check.restatement());
    if (d.status.kind == DecisionStatus::Case::superseded || d.status.kind == DecisionStatus::Case::deferred)
        lines.push_back("- Closed: " + d.status.reason);
    std::string text;
    // A newline goes before every line but the first.
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

}  // namespace DriftMarkdown

namespace DecisionHead {

// For example, a group titled "<title>" with 3 rows, folded, gives "<title>, 3, collapsed";
// unfolded it gives "<title>, 3".
std::string accessibilityLabel(DriftGroup group, int count, bool collapsed) {
    return title(group) + ", " + std::to_string(count) + (collapsed ? ", collapsed" : "");
}

std::string noteText(DriftGroup group, bool collapsed) { return note(group) + (collapsed ? " Collapsed." : ""); }

}  // namespace DecisionHead

namespace AttachCheckCopy {

// Holding and drifted previews are templated around the summary, and an unverifiable one shows the
// bare summary. The default branch covers every other verdict, including those where the check
// could not run, and says it cannot save yet.
std::string previewLine(const DriftEvaluation& preview) {
    switch (preview.verdict) {
        case DriftVerdict::holding: return viewsText("vl.decisions.passesToday", {{"summary", preview.summary}});
        case DriftVerdict::drifted:
            return viewsText("vl.decisions.failsTodayThatIsWhat", {{"summary", preview.summary}});
        case DriftVerdict::unverifiable: return preview.summary;
        default: return viewsText("vl.decisions.cannotSaveYet", {{"summary", preview.summary}});
    }
}

// A subject that is blank after trimming never saves. With no preview at all saving is allowed.
// With a preview, only a verdict whose check could not run blocks it, so holding, drifted and
// unverifiable previews may all be saved.
bool canSave(std::string_view subject, const std::optional<DriftEvaluation>& preview) {
    if (UnicodeText::trimmed(subject).empty()) return false;
    if (!preview) return true;
    return !viewsCouldNotRun(preview->verdict);
}

}  // namespace AttachCheckCopy

// Blocked is set by any problem, even a kind that produces no message here. A duplicate open title
// yields a message and the existing record's id only when the problem carries that record. If the
// same kind appears twice, the later problem overwrites the earlier message.
RecordFormErrors RecordFormErrors::of(const RecordDecisionForm& form, const DecisionRegistry& registry,
                                      std::string_view timeZone, std::string_view home) {
    RecordFormErrors errors;
    const auto problems = registry.recordProblems(form.title, form.repoRoot, form.docRef, home);
    errors.blocked = !problems.empty();
    for (const auto& problem : problems) {
        if (problem.kind == DecisionRegistry::RecordProblem::Kind::duplicateOpenTitle && problem.existing) {
            const std::string day =
                L10nFormat::weekdayDayMonth(problem.existing->decidedAt, timeZone, L10nFormat::currentLocale());
            errors.titleMessage = viewsText("vl.decisions.alreadyOnRecord",
                                            {{"repo", decisionRepoName(problem.existing->repoRoot)}, {"day", day}});
            errors.existingRecordId = problem.existing->id;
        } else if (problem.kind == DecisionRegistry::RecordProblem::Kind::malformedDocRef) {
            errors.docRefMessage = viewsText("vl.decisions.writeItAsDocsAnd");
        }
    }
    return errors;
}

}  // namespace qevkit
