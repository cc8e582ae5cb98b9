/*
 * Builds the per-seat board from a list of records and the project, search, read and severity
 * filters, in the numbered steps of `build`. The board owns its records through `records_`:
 * `shown_` and `visible_` point into them, and each SeatFinding holds an aliasing shared_ptr that
 * shares that ownership, so a finding can outlive the board. `projectEntries` counts records per
 * picker row and can run apart from `build`; both take the same root cache, so roots resolved once
 * are reused. The query methods only read what `build` stored.
 */
#include "qevkit/review/seatboard/seat_board.h"

#include <algorithm>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/records/qev_record_reader.h"
#include "qevkit/review/records/qev_review_scan.h"
#include "qevkit/review/seats/qev_seat_scorecard.h"
#include "qevkit/review/seats/seat_run.h"
#include "qevkit/review/seats/seat_severity.h"
#include "qevkit/review/status/qev_posture.h"
#include "qevkit/review/verdicts/qev_seat_verdict_ledger.h"

namespace qevkit {

namespace {

// A static empty list gives `all` something to refer to when the inputs hold no list.
const std::vector<QevReview>& emptyReviews() {
    static const std::vector<QevReview> empty;
    return empty;
}

// The records behind `subset`, which is a subsequence of `all`: `all`
// itself when nothing was left out, else copies in `storage`.
const std::vector<QevReview>& asList(const std::vector<const QevReview*>& subset, const std::vector<QevReview>& all,
                                     std::vector<QevReview>& storage) {
    // Because `subset` is a subsequence of `all`, equal sizes mean nothing was left out and `all`
    // can be returned without a copy; otherwise the copies live in the caller's `storage`, which
    // must outlive the returned reference.
    if (subset.size() == all.size()) return all;
    storage.clear();
    storage.reserve(subset.size());
    for (const QevReview* review : subset) storage.push_back(*review);
    return storage;
}

// Each latest* field keeps only the first reason met, so with newest-first records it holds the
// newest one; a seat that did not run gives exclusion text only when its absence is "not part of
// the review".
void countRun(SeatTally& tally, const SeatRunState& state) {
    switch (state.kind) {
        case SeatRunState::Kind::failed:
            ++tally.failed;
            if (!tally.latestFailure) tally.latestFailure = state.reason;
            break;
        case SeatRunState::Kind::didNotRun:
            ++tally.didNotRun;
            if (state.absence.kind == SeatAbsence::Kind::notPartOfReview && !tally.latestExclusion)
                tally.latestExclusion = state.absence.text;
            break;
        case SeatRunState::Kind::refused:
            ++tally.refused;
            if (!tally.latestRefusal) tally.latestRefusal = state.reason;
            break;
        case SeatRunState::Kind::ran: ++tally.ran; break;
    }
}

// The four-iterator std::equal returns false on different lengths; the pointer test skips a full
// record comparison when both sides share storage.
bool sameRecords(const std::vector<const QevReview*>& a, const std::vector<const QevReview*>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const QevReview* x, const QevReview* y) { return x == y || *x == *y; });
}

}  // namespace

// Review id "r1", seat "zen", position 2 gives "r1#zen#2"; the position is the index in the seat
// member's own findings, not in the board's list.
std::string SeatFinding::id() const {
    return reviewID() + "#" + std::string(rawValue(seat)) + "#" + std::to_string(position);
}

std::vector<SeatBoardProject> SeatBoard::projectEntries(const std::vector<QevReview>& reviews,
                                                        const std::vector<std::string>& watchRoots, Roots& roots) {
    // Only the watch roots are set; projectPickerEntries gets them through this config.
    QevConfig config;
    config.watchRoots = watchRoots;
    // The project filter judges each record alone by its project id or the
    // canonical root it was read from, so one pass counts every row: each
    // record's root is resolved once, not once per project.
    std::unordered_map<std::string, std::int64_t> byRoot;
    std::unordered_map<std::string, std::int64_t> byName;
    for (const auto& review : reviews) {
        // Every record counts under its project id; it counts under a root only when readFromRoot
        // yields one, and that root is resolved through the shared cache.
        ++byName[review.projectId];
        if (auto read = QevService::readFromRoot(review.path)) ++byRoot[roots.resolve(*read)];
    }
    // Row keys are read three ways: blank counts every record, "name:<id>" looks up the project id
    // after the prefix (e.g. "name:alpha" with three alpha records gives 3), and anything else is
    // resolved as a root through the same cache used for the records.
    constexpr std::string_view kNamePrefix = "name:";
    std::vector<SeatBoardProject> rows;
    for (auto& entry : QevService::projectPickerEntries(config, reviews, roots)) {
        const std::string_view key = UnicodeText::trimmed(entry.id);
        std::int64_t count = 0;
        if (key.empty()) {
            count = static_cast<std::int64_t>(reviews.size());
        } else if (key.starts_with(kNamePrefix)) {
            const auto found = byName.find(std::string(key.substr(kNamePrefix.size())));
            count = found == byName.end() ? 0 : found->second;
        } else {
            const auto found = byRoot.find(roots.resolve(std::string(key)));
            count = found == byRoot.end() ? 0 : found->second;
        }
        // The picker entry's strings are moved into the row with the count beside them.
        rows.push_back({std::move(entry.id), std::move(entry.title), std::move(entry.root), count});
    }
    return rows;
}

SeatBoard SeatBoard::build(const SeatBoardInputs& inputs, std::optional<std::vector<SeatBoardProject>> projects,
                           Roots& roots) {
    // A missing input list reads as an empty one.
    const std::vector<QevReview>& all = inputs.reviews ? *inputs.reviews : emptyReviews();
    SeatBoard board;

    // 1. Filtered records. Without a project key and a search the filter
    // keeps every record in order: the input list serves as it is.
    const bool narrowed =
        !UnicodeText::trimmed(inputs.projectKey).empty() || !UnicodeText::trimmed(inputs.search).empty();
    // Unnarrowed, the board shares the caller's list rather than copying it; a null input gets a
    // fresh empty list, so `records_` is never null and the aliasing pointers below always have an
    // owner.
    if (!narrowed)
        board.records_ = inputs.reviews ? inputs.reviews : std::make_shared<const std::vector<QevReview>>();
    else
        board.records_ = std::make_shared<const std::vector<QevReview>>(
            QevService::filterReviews(all, inputs.projectKey, inputs.search, roots));
    // `filtered` lives in the heap storage owned through `records_`, so the pointers taken from it
    // stay valid for as long as `records_` is held.
    const std::vector<QevReview>& filtered = *board.records_;

    // 2. Shown records.
    board.shown_.reserve(filtered.size());
    // A record whose status is exactly "read" is dropped unless read records are shown.
    for (const auto& review : filtered)
        if (inputs.showRead || review.status != "read") board.shown_.push_back(&review);

    // 3, 4. The severity filter and the visible records.
    const std::string filterText(UnicodeText::trimmedBlanks(inputs.severity));
    // An empty severity filter makes every shown record visible; otherwise a record stays only
    // when its headline severity string equals the filter text exactly.
    if (filterText.empty()) {
        board.visible_ = board.shown_;
    } else {
        for (const QevReview* review : board.shown_)
            if (review->maxSeverity() == filterText) board.visible_.push_back(review);
    }

    // 5, 6. Tallies and finding lists over every shown record.
    std::vector<std::pair<int, std::size_t>> kept;
    // `held` shares ownership of the whole record list but points at this one record, which is
    // what lets a finding keep its record alive.
    for (const QevReview* review : board.shown_) {
        const std::shared_ptr<const QevReview> held(board.records_, review);
        // The run tallies cover every shown record and every seat, whatever the severity filter;
        // only the finding lists below are filtered.
        for (auto seat : kAllReviewSeats) {
            const auto index = static_cast<std::size_t>(seat);
            const SeatRunOutline run = seatRunOutline(*review, seat);
            countRun(board.tallies_[index], run.state);
            // A seat without a member record adds to the tallies but has no findings to list.
            if (!run.member) continue;
            const auto& items = run.member->findings;
            kept.clear();
            for (std::size_t i = 0; i < items.size(); ++i)
                if (SeatSeverity::matches(items[i].severity, filterText))
                    kept.emplace_back(SeatSeverity::rank(items[i].severity), i);
            // Sorted by rank, highest first; the stable sort keeps equal ranks in listed order, so
            // ranks [1, 3, 1] at positions 0, 1, 2 come out as positions 1, 0, 2.
            std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            // The findings tally counts only findings that pass the filter, so `count` agrees with
            // the length of the finding lists.
            board.tallies_[index].findings += static_cast<std::int64_t>(kept.size());
            auto& list = board.findingsBySeat_[index];
            for (const auto& [rank, position] : kept)
                list.push_back(SeatFinding{seat, static_cast<std::uint32_t>(position), held, &items[position]});
        }
    }
    // The board is held for as long as it is shown: no room left grown.
    for (auto& list : board.findingsBySeat_) list.shrink_to_fit();

    // 7. Review index: the first record of an id wins.
    board.reviewIndex_.reserve(board.shown_.size());
    // try_emplace keeps the first shown record of a repeated id, and the stored value is its index
    // in `shown_`.
    for (std::size_t i = 0; i < board.shown_.size(); ++i) board.reviewIndex_.try_emplace(board.shown_[i]->id, i);

    // 8. Judgements.
    const std::vector<QevSeatVerdict> noVerdicts;
    // A missing verdict list reads as empty, both here and for the scorecard in step 13.
    const std::vector<QevSeatVerdict>& verdicts = inputs.verdicts ? *inputs.verdicts : noVerdicts;
    // Assigning through operator[] means that if the ledger yields two verdicts with the same
    // identity, the later one is the one kept.
    for (const auto& verdict : QevSeatVerdictLedger::current(verdicts))
        board.judgements_[QevSeatVerdictIdentity(verdict)] = verdict.verdict;

    // 9, 14. Counts.
    board.projectReviewCount_ = static_cast<std::int64_t>(filtered.size());
    // With read records hidden, the hidden count is the filtered records minus the shown ones;
    // e.g. 10 filtered with 3 read gives 3.
    board.hiddenReadCount_ = inputs.showRead ? 0 : static_cast<std::int64_t>(filtered.size() - board.shown_.size());

    // 10. Posture of the visible records, measured over the shown ones.
    std::vector<QevReview> shownCopies;
    std::vector<QevReview> visibleCopies;
    // Both lists are subsequences of `filtered`, so a copy is made only when some record was
    // dropped.
    const auto& shownList = asList(board.shown_, filtered, shownCopies);
    const auto& visibleList = asList(board.visible_, filtered, visibleCopies);
    board.postureScore_ = QevPosture::measuredPostureScore(visibleList, shownList);
    const auto coverage = QevPosture::postureCoverage(shownList);
    board.postureMeasured_ = coverage.measured;
    board.posturePopulation_ = coverage.total;

    // 11. Project rows.
    board.projects_ = projects ? std::move(*projects) : projectEntries(all, inputs.watchRoots, roots);

    // 12. Whether the deep seat shows up anywhere in the project, whatever
    // the search, read and severity filters say.
    auto anyObsidian = [](const std::vector<QevReview>& list) {
        // A record counts when recordsObsidian says the deep seat shows up in it.
        return std::any_of(list.begin(), list.end(), [](const QevReview& r) { return recordsObsidian(r); });
    };
    // The check ignores the read and severity filters: with no search the project-filtered list
    // already fits; a search without a project means every record; a search with a project
    // re-filters by project alone with an empty search.
    if (UnicodeText::trimmed(inputs.search).empty())
        board.obsidianHasRun_ = anyObsidian(filtered);
    else if (UnicodeText::trimmed(inputs.projectKey).empty())
        board.obsidianHasRun_ = anyObsidian(all);
    else
        board.obsidianHasRun_ = anyObsidian(QevService::filterReviews(all, inputs.projectKey, "", roots));

    // 13. Scores of the shown records.
    board.seatScores_ = QevSeatScorecard::score(std::span<const QevReview* const>(board.shown_), verdicts);
    // The board is returned by value; moving it moves the vectors and the shared_ptr but not the
    // records they point to, so `shown_`, `visible_` and the findings stay valid.
    return board;
}

// A given seat returns a copy of its list; otherwise all four lists are joined in seat order into
// one vector reserved to the total length.
std::vector<SeatFinding> SeatBoard::findings(std::optional<ReviewSeat> seat) const {
    if (seat) return findingsBySeat_[static_cast<std::size_t>(*seat)];
    std::vector<SeatFinding> all;
    std::size_t total = 0;
    for (const auto& list : findingsBySeat_) total += list.size();
    all.reserve(total);
    for (const auto& list : findingsBySeat_) all.insert(all.end(), list.begin(), list.end());
    return all;
}

// The sum is over the filtered findings tallies, so it equals the length of
// findings(std::nullopt).
std::int64_t SeatBoard::count(std::optional<ReviewSeat> seat) const {
    if (seat) return tally(*seat).findings;
    std::int64_t sum = 0;
    for (const auto& tally : tallies_) sum += tally.findings;
    return sum;
}

// The lookup key is built from the review id, the seat's raw value and the scorecard's key for the
// item, the same kinds of parts the ledger verdicts were stored under.
std::optional<QevSeatVerdictKind> SeatBoard::verdict(const SeatFinding& finding) const {
    const QevSeatVerdictIdentity identity(finding.reviewID(), rawValue(finding.seat),
                                          QevSeatScorecard::findingKey(*finding.item));
    const auto it = judgements_.find(identity);
    if (it == judgements_.end()) return std::nullopt;
    return it->second;
}

// Records hidden as read are not in the index, so asking for one gives nullptr.
const QevReview* SeatBoard::review(const std::string& id) const {
    const auto it = reviewIndex_.find(id);
    return it == reviewIndex_.end() ? nullptr : shown_[it->second];
}

// The record lists are compared by pointer or value through sameRecords; `records_` and
// `reviewIndex_` are not compared, since `reviewIndex_` follows from `shown_`.
bool SeatBoard::operator==(const SeatBoard& other) const {
    return projectReviewCount_ == other.projectReviewCount_ && hiddenReadCount_ == other.hiddenReadCount_ &&
           sameRecords(shown_, other.shown_) && sameRecords(visible_, other.visible_) &&
           postureScore_ == other.postureScore_ && postureMeasured_ == other.postureMeasured_ &&
           posturePopulation_ == other.posturePopulation_ && tallies_ == other.tallies_ &&
           projects_ == other.projects_ && obsidianHasRun_ == other.obsidianHasRun_ &&
           seatScores_ == other.seatScores_ && findingsBySeat_ == other.findingsBySeat_ &&
           judgements_ == other.judgements_;
}

}  // namespace qevkit
