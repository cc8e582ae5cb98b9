/*
 * Turns unread, non-seed reviews into alert rows and gives each row the time its id was first
 * seen. draft() walks the reviews with one RowMaker and emits up to three rows per review: panel
 * incomplete, partial coverage and high findings, each with a zero time. stamp() then takes each
 * row's time from FirstSeen and records the panel and partial ids in the caller's alerted set.
 * FirstSeen keeps one vector sorted by id; lookups binary-search it, and stampRows extends it with
 * a single merge per batch.
 */
#include "qevkit/review/alerts/review_alert_rows.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_text_pool.h"
#include "qevkit/review/seats/seat_run.h"

namespace qevkit::ReviewAlertRows {
namespace {

// The seats in the order their names are listed; draft() skips obsidian only when naming failed
// seats, not when naming seats that raised high findings.
constexpr ReviewSeat kSeats[] = {ReviewSeat::zizev, ReviewSeat::echo, ReviewSeat::zen, ReviewSeat::obsidian};

// Compares each character, upper-cased, against upper-case words: "high" and "Critical" match,
// while "Highest" fails on length before any character is compared.
bool isHighWord(std::string_view severity) {
    auto equalsUpper = [&](std::string_view word) {
        if (severity.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(severity[i])) != word[i]) return false;
        return true;
    };
    return equalsUpper("HIGH") || equalsUpper("CRITICAL");
}

// Comma-joins display names, so {zizev, echo} gives "zizev, echo"; an empty list gives an empty
// string.
std::string joined(const std::vector<std::string_view>& names) {
    std::string text;
    for (auto name : names) {
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

// Rows of one draft take equal texts from one pool: a project's title
// repeats on every unread review of it, and so do many details.
class RowMaker {
public:
    // Title and detail go through the pool so equal texts share storage. The time stays
    // TimePoint{} until stamping, and every row carries the same link, built once on the first
    // call.
    AlertItem operator()(std::string id, AlertSeverity severity, std::string_view title, std::string_view detail) {
        static const QevOptionalText link("qev");
        return AlertItem{std::move(id), severity, texts_.word(title), texts_.word(detail), TimePoint{}, link};
    }

private:
    QevTextPool texts_;
};

}  // namespace

bool isReviewRow(std::string_view id) {
    return id.starts_with(panelPrefix) || id.starts_with(partialPrefix) || id.starts_with(highPrefix);
}

std::vector<AlertItem> build(const std::vector<QevReview>& reviews, TimePoint now, FirstSeen& firstSeen,
                             std::set<std::string>& alertedIds) {
    std::vector<AlertItem> rows = draft(reviews);
    stamp(rows, now, firstSeen, alertedIds);
    return rows;
}

// The hint keeps each insert cheap because alertedIds() hands over the ids sorted. After one id is
// inserted, the next belongs at or after it, so the hint moves to just past the element that
// insert returned, whether that element is new or was already present.
void stamp(std::vector<AlertItem>& rows, TimePoint now, FirstSeen& firstSeen, std::set<std::string>& alertedIds) {
    stampTimes(rows, now, firstSeen);
    auto hint = alertedIds.begin();
    for (auto& id : ReviewAlertRows::alertedIds(rows)) hint = std::next(alertedIds.insert(hint, std::move(id)));
}

void stampTimes(std::vector<AlertItem>& rows, TimePoint now, FirstSeen& firstSeen) { firstSeen.stampRows(rows, now); }

namespace {

bool firstSeenIdBefore(const FirstSeen::Entry& entry, std::string_view id) { return entry.first < id; }
bool firstSeenEntryBefore(const FirstSeen::Entry& a, const FirstSeen::Entry& b) { return a.first < b.first; }

}  // namespace

const TimePoint* FirstSeen::find(std::string_view id) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id, firstSeenIdBefore);
    return it != entries_.end() && it->first == id ? &it->second : nullptr;
}

TimePoint FirstSeen::stamp(std::string_view id, TimePoint now) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id, firstSeenIdBefore);
    if (it != entries_.end() && it->first == id) return it->second;
    return entries_.insert(it, Entry{std::string(id), now})->second;
}

// Rows are matched only against entries_ as it stood on entry, so a new id repeated in one batch
// gets now on every row and is deduplicated before the merge. Example: entries {a, c} and row ids
// c, b, b. Row c gets its stored time and both b rows get now; added becomes {b}, appending gives
// a, c, b, and the merge restores a, b, c.
void FirstSeen::stampRows(std::vector<AlertItem>& rows, TimePoint now) {
    std::vector<Entry> added;
    for (auto& row : rows) {
        if (const TimePoint* known = find(row.id)) {
            row.createdAt = *known;
            continue;
        }
        row.createdAt = now;
        added.emplace_back(row.id, now);
    }
    if (added.empty()) return;
    std::sort(added.begin(), added.end(), firstSeenEntryBefore);
    added.erase(
        std::unique(added.begin(), added.end(), [](const Entry& a, const Entry& b) { return a.first == b.first; }),
        added.end());
    entries_.reserve(entries_.size() + added.size());
    const auto middle =
        entries_.insert(entries_.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    std::inplace_merge(entries_.begin(), middle, entries_.end(), firstSeenEntryBefore);
}

// High-finding ids are left out; sorting lets stamp() insert the ids with a moving hint.
std::vector<std::string> alertedIds(const std::vector<AlertItem>& rows) {
    std::vector<std::string> ids;
    for (const auto& row : rows)
        if (row.id.starts_with(panelPrefix) || row.id.starts_with(partialPrefix)) ids.push_back(row.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<AlertItem> draft(const std::vector<QevReview>& reviews) {
    const L10n& l10n = L10n::shared();
    std::vector<AlertItem> rows;
    RowMaker row;
    for (const auto& review : reviews) {
        if (review.status == "read" || review.isSeed()) continue;
        // rootHint is the last path component of the repository root, or the project name when no
        // root is recorded; target falls back to the review's scope.
        std::string rootHint =
            review.repoRoot.empty() ? review.projectName.str() : LexicalPath::lastComponent(review.repoRoot);
        std::string target = review.targetLabel().value_or(review.scope);
        // The row names the seats whose run failed; when none did, a localized phrase stands in
        // for the names.
        if (!review.panelComplete) {
            std::vector<std::string_view> failed;
            for (auto seat : kSeats) {
                if (seat == ReviewSeat::obsidian) continue;
                if (seatRunOutline(review, seat).state.isFailure()) failed.push_back(displayName(seat));
            }
            std::string who = failed.empty() ? l10n.t("vl.app.notEverySeat") : joined(failed);
            std::string id = std::string(panelPrefix) + review.id;
            rows.push_back(
                row(std::move(id), AlertSeverity::warning,
                    l10n.t("vl.app.reviewIncomplete", {{"projectName", review.projectName}}),
                    l10n.t("vl.app.didNotFinishAbsenceOf", {{"rootHint", rootHint}, {"arg2", target}, {"who", who}})));
        }
        if (auto coverage = review.partialTargetCoverage()) {
            std::string id = std::string(partialPrefix) + review.id;
            rows.push_back(row(std::move(id), AlertSeverity::warning,
                               l10n.t("vl.app.reviewCoveredPartOfThe", {{"projectName", review.projectName}}),
                               l10n.t("vl.app.theSeatsSawAbsenceOf",
                                      {{"rootHint", rootHint}, {"arg2", target}, {"coverage", *coverage}})));
        }
        // A seat is named once if any of its findings carries a high or critical severity word,
        // whatever highCount says. With no such seat the "from" part is empty; otherwise it reads,
        // for example, " from zizev, zen".
        if (auto high = review.highCount(); high >= 1) {
            std::vector<std::string_view> raising;
            for (auto seat : kSeats) {
                const QevMemberResult* member = seatRunOutline(review, seat).member;
                if (!member) continue;
                for (const auto& finding : member->findings)
                    if (isHighWord(finding.severity)) {
                        raising.push_back(displayName(seat));
                        break;
                    }
            }
            std::string from = raising.empty() ? std::string() : " from " + joined(raising);
            rows.push_back(row(std::string(highPrefix) + review.id, AlertSeverity::critical,
                               l10n.t("vl.app.highFinding", {{"projectName", review.projectName}}),
                               l10n.t("vl.app.highFindingS", {{"rootHint", rootHint},
                                                              {"highCount", std::to_string(high)},
                                                              {"from", from},
                                                              {"displayTitle", review.displayTitle()}})));
        }
    }
    return rows;
}

}  // namespace qevkit::ReviewAlertRows
