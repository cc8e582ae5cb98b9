/*
 * Builds what the review console's record shows: the ids acknowledge-all takes, the filtered-empty
 * words, the read-hidden notice and the RecordModel. makeRecord picks its body in order: first
 * run, one seat's findings, or else ledger lines made through the memo when one is given, extended
 * by unreadable records, narrowed by project and then by read state, severity and search. An empty
 * result becomes the filtered-empty state; otherwise the ledger gets its primary action and
 * headline. Line lists are shared LedgerLines and copied only when a step drops or adds lines.
 */
#include "qevkit/review/console/console_record.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/records/qev_review_scan.h"

namespace qevkit {

std::vector<std::string> ackTargets(const SeatBoard& board, std::optional<ReviewSeat> seat) {
    std::vector<std::string> ids;
    if (!seat) {
        // With every seat the board's visible reviews are taken as listed, with no removal of
        // repeats.
        for (const QevReview* review : board.visibleReviews()) ids.push_back(review->id);
        return ids;
    }
    std::set<std::string> seen;
    for (const auto& finding : board.findings(seat))
        if (seen.insert(finding.reviewID()).second) ids.push_back(finding.reviewID());
    return ids;
}

FilteredEmptyCopy filteredEmptyCopy(const SeatBoard& board, const ConsoleFilters& filters) {
    FilteredEmptyCopy copy;
    const L10n& l10n = L10n::shared();
    // Hidden read reviews take precedence: the button then shows them instead of clearing every
    // filter.
    if (!filters.showRead && board.hiddenReadCount() >= 1) {
        const std::string count = std::to_string(board.hiddenReadCount());
        copy.body = l10n.t("vl.qev.readReviewSForThis", {{"hiddenReadCount", count}});
        copy.cta = l10n.t("vl.qev.showRead2", {{"hiddenReadCount", count}});
        copy.action = FilteredEmptyCopy::Action::showRead;
        return copy;
    }
    copy.body =
        l10n.t(filters.projectFilter.empty() ? "vl.qev.filtersHidEveryReviewClear" : "vl.qev.noUnreadMatchesForThis");
    copy.cta = l10n.t("vl.qev.clearFilters");
    copy.action = FilteredEmptyCopy::Action::clearFilters;
    return copy;
}

std::optional<std::string> readHiddenText(const SeatBoard& board, const ConsoleFilters& filters) {
    if (filters.showRead || board.hiddenReadCount() < 1) return std::nullopt;
    // The count is grouped for the current locale here, while filteredEmptyCopy uses plain digits.
    const std::string count = L10nFormat::number(board.hiddenReadCount(), L10nFormat::currentLocale());
    return L10n::shared().t(
        filters.projectFilter.empty() ? "vl.findingsReview.readHidden" : "vl.findingsReview.readHiddenProject",
        {{"count", count}});
}

namespace {

// The lines `drops` leaves; the very same list when it drops none.
LedgerLines keptLines(const LedgerLines& lines, const std::function<bool(const LedgerEntry&)>& drops) {
    // Returning the same list when nothing is dropped keeps the memo's list uncopied.
    if (std::ranges::none_of(*lines, drops)) return lines;
    std::vector<LedgerEntry> kept;
    std::ranges::remove_copy_if(*lines, std::back_inserter(kept), drops);
    return shareLedgerLines(std::move(kept));
}

// The ledger lists what the board lists: the search, the read toggle and the
// severity narrow its lines as they narrow what acknowledge-all takes (the
// project is already narrowed by root). A watched root without a record has
// no severity and is never read, so only the search can leave it out.
LedgerLines narrowByFilters(const LedgerLines& entries, const std::vector<QevReview>& reviews,
                            const ConsoleFilters& filters) {
    const std::string severity(UnicodeText::trimmedBlanks(filters.severityFilter));
    const std::string needle = UnicodeText::lowercased(UnicodeText::trimmed(filters.projectSearch));
    // With read reviews shown and no severity or search, there is nothing to narrow.
    if (filters.showRead && severity.empty() && needle.empty()) return entries;
    std::unordered_map<std::string_view, const QevReview*> byId;
    byId.reserve(reviews.size());
    // try_emplace keeps the first review of a repeated id; the keys view ids inside `reviews`,
    // which outlives this call.
    for (const auto& review : reviews) byId.try_emplace(review.id, &review);
    return keptLines(entries, [&](const LedgerEntry& entry) {
        if (!entry.reviewID) {
            // A line with no review drops under any severity; the search matches the file's path
            // for an unreadable record and the root otherwise, as a lowercase substring.
            if (!severity.empty()) return true;
            const std::string& where = entry.unreadable ? entry.path.str() : entry.root.str();
            return !needle.empty() && UnicodeText::lowercased(where).find(needle) == std::string::npos;
        }
        const auto it = byId.find(*entry.reviewID);
        // A line whose review is not among `reviews` drops whenever any of these filters is
        // active.
        if (it == byId.end()) return true;
        const QevReview& review = *it->second;
        if (!filters.showRead && review.status == "read") return true;
        if (!severity.empty() && review.maxSeverity() != severity) return true;
        return !QevService::matchesSearch(review, needle);
    });
}

}  // namespace

RecordModel makeRecord(const RecordInputs& in) {
    RecordModel model;
    model.seat = in.filters.selectedSeat();
    // `unreadable` may be null; null and empty count alike.
    const bool anyUnreadable = in.unreadable && !in.unreadable->empty();
    // The first-run body needs no reviews and no unreadable records, whatever roots are watched.
    if (in.reviews.empty() && !anyUnreadable) {
        model.body = RecordModel::Body::firstRun;
        return model;
    }
    if (model.seat) {
        model.body = RecordModel::Body::seatFindings;
        // With a seat chosen the ledger is not built at all.
        model.readHidden = readHiddenText(in.board, in.filters);
        return model;
    }
    std::map<std::string, std::int64_t> judged;
    // Counts verdicts per review id; reviews without verdicts read as zero through the lambda.
    for (const auto& verdict : in.verdicts) ++judged[verdict.reviewID];
    const FindingsLedger::JudgedCount judgedCount = [&](const std::string& id) {
        auto it = judged.find(id);
        return it == judged.end() ? std::int64_t{0} : it->second;
    };
    // The memo takes the shared list only when `shared` points at the very vector `reviews` refers
    // to; otherwise it gets the plain vector, and with no memo the lines are made afresh.
    LedgerLines lines =
        in.memo ? (in.shared && in.shared.get() == &in.reviews
                       ? in.memo->entries(in.shared, in.watchRoots, judgedCount, in.home, in.roots)
                       : in.memo->entries(in.reviews, in.watchRoots, judgedCount, in.home, in.roots))
                : shareLedgerLines(FindingsLedger::entries(in.reviews, in.watchRoots, judgedCount, in.home, in.roots));
    // The record shows the very list the memo keeps until a filter drops a
    // line; only then does it make a list of its own.
    if (anyUnreadable) {
        // The memo's list is copied before unreadable lines are added, so the kept list is not
        // changed.
        std::vector<LedgerEntry> own = *lines;
        FindingsLedger::addUnreadable(own, *in.unreadable, in.home);
        lines = shareLedgerLines(std::move(own));
    }
    if (!in.filters.projectFilter.empty()) {
        // Both sides standardised; a name-only key matches no root.
        const std::string key = standardizedProjectKey(in.filters.projectFilter, in.home);
        // Every line whose root differs from the standardised key drops; a "name:" key matches no
        // root, so it leaves the filtered-empty state.
        lines = keptLines(lines, [&](const LedgerEntry& entry) { return entry.root != key; });
    }
    lines = narrowByFilters(lines, in.reviews, in.filters);
    model.entries = std::move(lines);
    if (model.entries->empty()) {
        model.body = RecordModel::Body::filteredEmpty;
        model.empty = filteredEmptyCopy(in.board, in.filters);
        return model;
    }
    model.body = RecordModel::Body::ledger;
    model.primary = FindingsLedger::primary(*model.entries);
    // The headline says nothing needs the user only when the primary action is exporting the
    // record.
    model.headline =
        L10n::shared().t(model.primary.kind == LedgerPrimary::Kind::exportRecord ? "vl.findingsReview.nothingNeedsYou"
                                                                                 : "vl.findingsReview.needsYou");
    return model;
}

}  // namespace qevkit
