/*
 * Turns radar store data into the ready-to-show text of three panels: the match list, the
 * inspector for one record, and the coverage summary. Every user-facing word comes either from the
 * localised text lookup through panelText or from RadarWords, so the models hold finished strings
 * and flags and no raw values. RadarMatches::of builds each row through RadarMatches::row, which
 * takes its pill from RadarPill::of. RadarCoverageModel::of uses indexedWhen for its stamp. Each
 * builder is a static function of its inputs and keeps no state between calls.
 */
#include "qevkit/radar/views/radar_panels.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/radar/views/radar_words.h"

namespace qevkit {

namespace {

// Joins the parts of a match row's meta line and of the inspector's category and date facts.
constexpr std::string_view kPanelsSeparator = " \xC2\xB7 ";
// The inspector shows only this many leading characters of the source digest; substr leaves a
// shorter digest whole.
constexpr std::size_t kDigestShown = 32;

std::string panelText(std::string_view key, const L10nArgs& args = {}) { return L10n::shared().t(key, args); }

// Strips spaces and tabs at both ends only; a query made only of those characters, or an empty
// one, yields an empty string, which RadarMatches::of reads as nothing typed.
std::string trimmedQuery(const std::string& query) {
    const auto first = query.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return query.substr(first, query.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// A not-rated record has no severity word worth showing, so the pill names its source; every other
// severity shows its own word, upper-cased by the active language's rules.
RadarPill RadarPill::of(RadarSeverity severity, RadarSource source) {
    const std::string word =
        severity == RadarSeverity::notRated ? RadarWords::source(source) : RadarWords::severity(severity);
    return {severity, RadarWords::upper(word)};
}

RadarMatchRow RadarMatches::row(const RadarRow& row, bool selected) {
    RadarMatchRow match;
    match.id = row.id;
    match.pill = RadarPill::of(row.severity, row.source);
    // An empty title falls back to the pointer, so a heading is empty only when both are empty.
    match.heading = row.title.empty() ? row.pointer : row.title;
    // A row with a seat is attributed to that seat; otherwise the source word stands in for who.
    const std::string who = row.seat ? RadarWords::seat(*row.seat) : RadarWords::source(row.source);
    const std::string when = row.occurredAt
                                 ? L10nFormat::date(*row.occurredAt, L10nFormat::DateStyle::abbreviated,
                                                    L10nFormat::TimeStyle::omitted, L10n::shared().formatLocale())
                                 : panelText("qev.radar.dating.undated");
    // The meta line is project, who and when, in that order, with the separator between each.
    match.meta =
        RadarWords::project(row.project) + std::string(kPanelsSeparator) + who + std::string(kPanelsSeparator) + when;
    match.pointer = row.pointer;
    match.selected = selected;
    return match;
}

// The snapshot's hit order is kept as given; this code does no sorting. Only whether the trimmed
// query is empty picks between the ranked and the newest wording.
RadarMatches RadarMatches::of(const RadarSnapshot& snapshot, const std::string& query,
                              const std::optional<std::string>& selectedRowID) {
    RadarMatches matches;
    const bool typed = !trimmedQuery(query).empty();
    // For example, 75 hits give 60 rows. The "total" count comes from facets.total, not from
    // hits.size(), so it can be larger than the number of hits held.
    const std::size_t shown = std::min(snapshot.hits.size(), shownLimit);
    const L10nArgs counts{{"shown", RadarWords::count(static_cast<long long>(shown))},
                          {"total", RadarWords::count(snapshot.facets.total)}};
    matches.title = panelText(typed ? "qev.radar.matches.title" : "qev.radar.matches.newest");
    matches.trailing = panelText(typed ? "qev.radar.matches.rankedCount" : "qev.radar.matches.newestCount", counts);
    for (std::size_t i = 0; i < shown; ++i) {
        const RadarRow& hit = snapshot.hits[i].row;
        // Comparing the optional id with the row id is false when no row is selected, so then no
        // row is marked.
        matches.rows.push_back(row(hit, selectedRowID == hit.id));
    }
    return matches;
}

// The facts come in a fixed order: source, project, pointer, category, severity, review, dated,
// seat (only when present), trust, digest. Views that index facts by position depend on that
// order.
RadarInspectorModel RadarInspectorModel::of(const RadarRow& row) {
    RadarInspectorModel model;
    model.title = RadarWords::title(row);
    model.untitled = row.title.empty();
    // Only library-trust records get the warning; for every other record it stays empty.
    if (row.trust == RadarTrust::library) model.libraryWarning = RadarWords::trust(RadarTrust::library);
    // Each fact's label is looked up by its key. mono marks values meant for a fixed-width font,
    // which here are the pointer and the digest.
    auto fact = [&](const char* key, std::string value, bool mono = false) {
        model.facts.push_back({panelText(key), std::move(value), mono});
    };
    fact("qev.radar.inspector.source", RadarWords::source(row.source));
    fact("qev.radar.inspector.project", RadarWords::project(row.project));
    fact("qev.radar.inspector.pointer", row.pointer, true);
    // After the category, a seat-verdict row whose text opens with a known verdict kind shows that
    // verdict's label; any other row shows how its category was arrived at.
    fact("qev.radar.inspector.category", RadarWords::category(row.category) + std::string(kPanelsSeparator) +
                                             RadarWords::verdict(row).value_or(RadarWords::basis(row.categoryBasis)));
    fact("qev.radar.inspector.severity", RadarWords::severity(row.severity));
    fact("qev.radar.inspector.review", RadarWords::reviewState(row.reviewState));
    // A dated record shows its date with a short time, then how it was dated. An undated one shows
    // only the undated text and no dating word.
    fact("qev.radar.inspector.dated",
         row.occurredAt ? L10nFormat::date(*row.occurredAt, L10nFormat::DateStyle::abbreviated,
                                           L10nFormat::TimeStyle::shortened, L10n::shared().formatLocale()) +
                              std::string(kPanelsSeparator) + RadarWords::dating(row.dating)
                        : panelText("qev.radar.dating.undated"));
    if (row.seat) fact("qev.radar.inspector.seat", RadarWords::seat(*row.seat));
    fact("qev.radar.inspector.trust", RadarWords::trust(row.trust));
    fact("qev.radar.inspector.digest", row.sourceDigest.substr(0, kDigestShown), true);
    // An empty body leaves says unset, so the view can leave out that section instead of showing
    // an empty block.
    if (!row.body.empty()) model.says = RadarWords::says(row);
    return model;
}

std::string RadarCoverageModel::indexedWhen(TimePoint date, TimePoint now) {
    // abs makes the one-minute window work both ways, so a stamp slightly in the future because of
    // clock skew also reads as just now.
    if (std::chrono::abs(now - date) < std::chrono::seconds{60}) return panelText("qev.connectors.age.justNow");
    return L10nFormat::relative(date, now, L10nFormat::RelativeUnitsStyle::abbreviated, L10n::shared().formatLocale());
}

RadarCoverageModel RadarCoverageModel::of(const Input& input) {
    RadarCoverageModel model;
    // A model with shown left false is returned both when there is no snapshot and when the
    // snapshot covers no roots at all.
    if (!input.snapshot || input.snapshot->coverage.roots.empty()) return model;
    const RadarSnapshot& snapshot = *input.snapshot;
    model.shown = true;
    const auto unread = snapshot.coverage.notMeasuredRoots();
    const auto unmeasured = snapshot.universe.bySeverity.find(RadarSeverity::unmeasured);
    // A severity missing from the universe's map counts as zero unmeasured records.
    const long long unmeasuredCount = unmeasured == snapshot.universe.bySeverity.end() ? 0 : unmeasured->second;
    // Any unread root or at least one unmeasured record sets attention, even when the overline
    // says complete.
    model.attention = !unread.empty() || unmeasuredCount >= 1;
    // Ingesting takes priority. Only after that does an empty unread list choose complete over
    // partial.
    model.overline = panelText(input.ingesting  ? "qev.radar.coverage.reading"
                               : unread.empty() ? "qev.radar.coverage.complete"
                                                : "qev.radar.coverage.partial");
    model.sentence =
        panelText("qev.radar.coverage.sentence",
                  {{"rows", RadarWords::count(snapshot.indexTotal)},
                   {"read", RadarWords::count(static_cast<long long>(snapshot.coverage.measuredRoots()))},
                   {"sources", RadarWords::count(static_cast<long long>(snapshot.coverage.totalRoots()))}});
    // The unmeasured clause is appended to the sentence only when there is at least one such
    // record.
    if (unmeasuredCount > 0)
        model.sentence +=
            " " + panelText("qev.radar.coverage.unmeasured", {{"count", RadarWords::count(unmeasuredCount)}});
    for (const auto& root : unread) model.reasons.push_back(RadarWords::reason(root));
    if (input.failure) model.failure = panelText("qev.radar.lastReadFailed", {{"error", *input.failure}});
    // With no last ingest time, a fixed placeholder string stands in for when.
    const std::string when = input.lastIngestAt ? indexedWhen(*input.lastIngestAt, input.now) : "\xE2\x80\x94";
    model.stamp = panelText(
        "qev.radar.coverage.stamp",
        {{"when", when}, {"ms", L10nFormat::milliseconds(snapshot.queryMilliseconds, L10n::shared().formatLocale())}});
    return model;
}

}  // namespace qevkit
