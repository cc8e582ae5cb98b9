/*
 * Turns journey archive records and the load state into the texts, icons, colours and flags the
 * journey screen draws: the counter row, the screen's state, day cards, operator input rows and
 * the resume card. Each builder reads only its arguments, the shared localisation table and the
 * current locale, and keeps no state between calls, so a model can be rebuilt whenever its record
 * changes.
 */
#include "qevkit/history/views/journey_view_model.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/history/records/user_characters.h"
#include "qevkit/history/views/surface_label.h"

namespace qevkit::history {

namespace {

// An absent value becomes an em dash; any present value, zero included, is formatted for the
// current locale.
std::string journeyCount(std::optional<std::int64_t> value) {
    if (!value) return "—";
    return L10nFormat::number(*value, L10nFormat::currentLocale());
}

}  // namespace

std::vector<JourneyCounter> journeyCounters(const std::optional<KestruneStats>& stats) {
    // Without stats all five stay empty, so every counter reads the dash rather than zero.
    std::optional<std::int64_t> days, inputs, exchanges, projects, stripped;
    if (stats) {
        days = stats->journeys;
        inputs = stats->inputs;
        exchanges = stats->exchanges;
        projects = stats->projects;
        // Exchange redactions plus input redactions, with missing input redactions counted as
        // zero: 4 and none give 4, 4 and 3 give 7. With stats this counter always has a value.
        stripped = stats->redactions + stats->inputRedactions.value_or(0);
    }
    // The array fixes the order in which the counters are shown.
    const std::pair<const char*, std::optional<std::int64_t>> pairs[] = {
        {"vl.kestrune.view.counter.days", days},
        {"vl.kestrune.view.counter.operatorInputs", inputs},
        {"vl.kestrune.view.counter.exchanges", exchanges},
        {"vl.kestrune.view.counter.projects", projects},
        {"vl.kestrune.view.counter.secretsStripped", stripped},
    };
    std::vector<JourneyCounter> out;
    for (const auto& [key, value] : pairs) {
        JourneyCounter counter{L10n::shared().t(key), journeyCount(value), {}};
        // Built from the already localised label and formatted value, so the spoken text matches
        // what is on screen.
        counter.accessibilityLabel =
            L10n::shared().t("vl.kestrune.view.counterA11y", {{"value", counter.value}, {"label", counter.label}});
        out.push_back(std::move(counter));
    }
    return out;
}

JourneyScreen JourneyScreen::choose(const LoadState& state, bool noEntries, bool noInputs, bool unsupported) {
    const L10n& l10n = L10n::shared();
    // Only both lists being empty counts as nothing; an error with 3 entries still yields
    // populated.
    const bool nothing = noEntries && noInputs;
    if (nothing && state.isError()) {
        // The unsupported flag changes only the icon and title; the error text, retry action and
        // id stay the same.
        if (unsupported)
            return {Kind::error,     "arrow.triangle.2.circlepath",  l10n.t("vl.kestrune.thisKestruneBuildHasNo"),
                    state.errorText, l10n.t("vl.kestrune.tryAgain"), "journey-empty-error"};
        return {Kind::error,     "exclamationmark.triangle",     l10n.t("vl.kestrune.journeyUnavailable"),
                state.errorText, l10n.t("vl.kestrune.tryAgain"), "journey-empty-error"};
    }
    if (nothing && state.kind == LoadState::Kind::loading)
        return {Kind::loading, "hourglass", l10n.t("vl.kestrune.readingTheLocalEncryptedArchive"), {}, {}, {}};
    if (nothing)
        return {Kind::empty,
                "book.closed",
                l10n.t("vl.kestrune.noDistilledDaysYet"),
                l10n.t("vl.kestrune.view.journeyEmptyBody"),
                l10n.t("vl.kestrune.reReadTheArchive"),
                "journey-empty-archive"};
    // Populated carries no texts, only the scroll view's accessibility id.
    return {Kind::populated, {}, {}, {}, {}, "journey-scroll"};
}

ProvenanceLook ProvenanceLook::of(JourneyProvenance provenance) {
    switch (provenance) {
        case JourneyProvenance::aiDistilled: return {"sparkles", Theme::signal};
        case JourneyProvenance::fallbackIndex: return {"exclamationmark.triangle", Theme::beacon};
        case JourneyProvenance::mechanicalIndex: return {"list.bullet.rectangle", Theme::vantorMuted};
        // Unknown, and any value outside the listed cases, falls out of the switch to the question
        // mark in the alert tone.
        case JourneyProvenance::unknown: break;
    }
    return {"questionmark.circle", Theme::alert};
}

DayCardModel DayCardModel::of(const KestruneJourneyEntry& entry) {
    DayCardModel out;
    out.projectBadge = entry.project.empty() ? L10n::shared().t("vl.services.allProjects") : entry.project;
    // The scope is compared in lower case, so "Global" also mutes the colour even when a project
    // is named.
    out.projectColor =
        entry.project.empty() || UnicodeText::lowercased(entry.scope) == "global" ? Theme::vantorMuted : Theme::signal;
    // Label, detail, look and warning all derive from this one provenance, read from the entry's
    // model field.
    out.provenance = Provenance::ofModel(entry.model);
    out.provenanceLabel = Provenance::label(out.provenance);
    out.provenanceDetail = Provenance::detail(out.provenance);
    out.look = ProvenanceLook::of(out.provenance);
    out.warns = Provenance::needsWarning(out.provenance);
    out.hasBody = entry.hasBody();
    // A narrative of exactly 320 characters, as counted by UserCharacters, does not count as more;
    // 321 does.
    out.hasMore = !entry.decisions.empty() || !entry.openThreads.empty() || !entry.facts.empty() ||
                  UserCharacters::count(entry.narrative) > kShortNarrative;
    out.chipAccessibilityLabel = L10n::shared().t("vl.kestrune.view.provenanceA11y",
                                                  {{"label", out.provenanceLabel}, {"detail", out.provenanceDetail}});
    out.accessibilityLabel = entry.day + ", " + out.projectBadge + ", " + out.provenanceLabel;
    return out;
}

InputRowModel InputRowModel::of(const KestruneInputRecord& input) {
    InputRowModel out;
    out.stamp = shortStamp(input.ts);
    out.surface = surfaceLabel(input.harness);
    out.surfaceColor = Theme::surfaceColor(out.surface);
    out.showsProject = !input.project.empty();
    // A missing count is treated as zero, so the badge needs at least one redaction.
    out.showsSecretBadge = input.redactionCount.value_or(0) >= 1;
    // Uses the raw project, so with no project the label reads "<surface> . <body>".
    out.accessibilityLabel = out.surface + " " + input.project + ". " + input.body;
    return out;
}

ResumeCardModel ResumeCardModel::of(const KestruneResume& resume) {
    ResumeCardModel out;
    // The day count goes in through std::to_string, not locale formatting as the counters use.
    out.windowLine = L10n::shared().t("vl.kestrune.lastDaySGenerated", {{"days", std::to_string(resume.days)},
                                                                        {"arg2", shortStamp(resume.generatedAt)}});
    // The label and tone come only from the resume's weakest provenance.
    const JourneyProvenance weakest = resume.weakestProvenance();
    out.provenanceLabel = Provenance::label(weakest);
    out.provenanceTone = ProvenanceLook::of(weakest).tone;
    if (resume.nextPrompt) {
        const std::string& path = resume.nextPrompt->path;
        const auto slash = path.find_last_of('/');
        // Only the part after the last slash is kept: "a/b/next.md" gives "next.md", and a path
        // without a slash is used whole.
        out.nextPromptName = slash == std::string::npos ? path : path.substr(slash + 1);
        // Set only when a modification time is known; the stamp is cut to its first 10 characters.
        if (resume.nextPrompt->mtime)
            out.nextPromptUpdated =
                L10n::shared().t("vl.kestrune.view.updatedOn", {{"date", shortStamp(*resume.nextPrompt->mtime, 10)}});
    }
    return out;
}

}  // namespace qevkit::history
