#include "qevkit/review/alerts/alert_ledger.h"

#include <algorithm>
#include <iterator>

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {
namespace {

bool containsKeyMissing(const std::string& note) {
    std::string lower = note;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("key missing") != std::string::npos;
}

}  // namespace

void AlertLedger::sortNewestFirst(std::vector<AlertItem>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const AlertItem& a, const AlertItem& b) { return a.createdAt > b.createdAt; });
}

void AlertLedger::publish(Rows rows) {
    published_ = std::move(rows);
    ++rowsVersion_;
}

bool AlertLedger::write(std::vector<AlertItem> rows) {
    currentFromLastPush_ = false;
    composed_ = false;
    if (draft_) {
        *draft_ = std::move(rows);
        return false;
    }
    if (rows == *published_) return false;
    publish(std::make_shared<const std::vector<AlertItem>>(std::move(rows)));
    return true;
}

ReviewAlertRows::FirstSeen& AlertLedger::firstSeenToChange() {
    if (firstSeenShared_) {
        firstSeen_ = std::make_shared<ReviewAlertRows::FirstSeen>(*firstSeen_);
        firstSeenShared_ = false;
    }
    ++seenVersion_;
    return *firstSeen_;
}

AlertItem AlertLedger::remembered(AlertItem row, TimePoint now) {
    row.createdAt = stateFirstSeen_.stamp(row.id, now);
    return row;
}

std::vector<AlertItem> AlertLedger::stateRows(const StateSources& sources, TimePoint now) {
    const L10n& l10n = L10n::shared();
    std::vector<AlertItem> rows;
    auto add = [&](std::string id, AlertSeverity severity, std::string title, std::string detail, std::string link) {
        rows.push_back(
            remembered({std::move(id), severity, std::move(title), std::move(detail), now, std::move(link)}, now));
    };
    if (sources.envCheck.isProblem())
        add("env.problem", AlertSeverity::warning, l10n.t("vl.app.environmentIncomplete"),
            l10n.t("vl.app.alsoShownInTheTop", {{"env", sources.envCheck.problemText}}), "settings");
    if (sources.kestruneState.isError())
        add("kestrune.error", AlertSeverity::warning, l10n.t("vl.app.kestruneError"), sources.kestruneState.errorText,
            "kestrune");
    if (sources.kestruneNote && containsKeyMissing(*sources.kestruneNote))
        add("kestrune.key", AlertSeverity::warning, l10n.t("vl.app.kestruneKeyMissing"), *sources.kestruneNote,
            "settings");
    if (sources.auditState.isError())
        add("audit.error", AlertSeverity::warning, l10n.t("vl.app.auditError"), sources.auditState.errorText, "audit");
    for (const auto& collision : sources.collisions)
        add(collision.id,
            collision.severity == CollisionSeverity::hard ? AlertSeverity::critical : AlertSeverity::warning,
            std::to_string(collision.sessionCount) + " agents on " + collision.projectLabel, collision.detail(),
            "live");
    std::erase_if(rows, [&](const AlertItem& row) { return dismissed_.contains(row.id); });
    sortNewestFirst(rows);
    return rows;
}

void AlertLedger::rebuildDraft(const StateSources& sources, bool autoPush, const Reviews& reviews, TimePoint now) {
    lastStateRows_ = stateRows(sources, now);
    write(*lastStateRows_);
    if (autoPush && reviews && !reviews->empty()) pushReviewRows(reviews, now);
}

bool AlertLedger::sameAsCached(const Reviews& reviews) {
    if (!cache_) return false;
    if (cache_->reviews == reviews) return true;
    if (!cache_->reviews || !reviews || *cache_->reviews != *reviews) return false;
    // Equal lists scanned apart: keep the newer, so the next look is a pointer compare.
    cache_->reviews = reviews;
    return true;
}

AlertLedger::Rows AlertLedger::together(Rows a, Rows b) {
    if (!a) return b;
    if (!b) return a;
    auto both = std::make_shared<const std::pair<Rows, Rows>>(std::move(a), std::move(b));
    const std::vector<AlertItem>* first = both->first.get();
    return Rows(std::move(both), first);
}

std::vector<AlertItem> AlertLedger::reviewRowsOf(const std::vector<AlertItem>& rows) {
    std::vector<AlertItem> out;
    for (const auto& row : rows)
        if (ReviewAlertRows::isReviewRow(row.id)) out.push_back(row);
    return out;
}

const std::vector<AlertItem>& AlertLedger::cachedRows(std::vector<AlertItem>& scratch) const {
    if (cache_->rows) return *cache_->rows;
    scratch = reviewRowsOf(*cache_->within);
    return scratch;
}

bool AlertLedger::rebuild(const StateSources& sources, bool autoPush, const Reviews& reviews, TimePoint now) {
    if (draft_) {
        rebuildDraft(sources, autoPush, reviews, now);
        return false;
    }
    bool withReviews = autoPush && reviews && !reviews->empty();
    if (composed_ && composedWithReviews_ == withReviews && (!withReviews || sameAsCached(reviews))) {
        std::vector<AlertItem> rows = stateRows(sources, now);
        if (lastStateRows_ && rows == *lastStateRows_) return false;
    }
    // The draft's first write replaces it whole: no copy of the rows.
    draft_.emplace();
    rebuildDraft(sources, autoPush, reviews, now);
    std::vector<AlertItem> result = std::move(*draft_);
    draft_.reset();
    bool changed = write(std::move(result));
    // The list now published holds the review rows: the older one may go.
    if (withReviews && cache_ && !cache_->rows) cache_->within = published_;
    composed_ = true;
    composedWithReviews_ = withReviews;
    return changed;
}

namespace {

// The rows of `before` that are not review rows and not dismissed, newest first.
std::vector<AlertItem> keptStateRows(const std::vector<AlertItem>& before, const std::set<std::string>& dismissed) {
    std::vector<AlertItem> stateRows;
    for (const auto& row : before)
        if (!ReviewAlertRows::isReviewRow(row.id) && !dismissed.contains(row.id)) stateRows.push_back(row);
    AlertLedger::sortNewestFirst(stateRows);
    return stateRows;
}

// The order of the merged list: `take(fromReviews, index)` for each of its
// rows in turn, a state row before a review row of the same time, the
// dismissed review rows left out.
template <class Take>
void mergedOrder(const std::vector<AlertItem>& stateRows, const std::vector<AlertItem>& reviewRows,
                 const std::set<std::string>& dismissed, Take&& take) {
    std::size_t state = 0;
    for (std::size_t r = 0; r < reviewRows.size(); ++r) {
        if (dismissed.contains(reviewRows[r].id)) continue;
        for (; state < stateRows.size() && !(reviewRows[r].createdAt > stateRows[state].createdAt); ++state)
            take(false, state);
        take(true, r);
    }
    for (; state < stateRows.size(); ++state) take(false, state);
}

// The rows of `before` that are not review rows, then `reviewRows`, less the
// dismissed ones, newest first: what a stable sort of the two lists one
// after the other gives. The review rows come sorted already (they are kept
// so), so the few state rows are sorted and the two merged, with no sort of
// every row.
std::vector<AlertItem> mergedRows(const std::vector<AlertItem>& before, const std::vector<AlertItem>& reviewRows,
                                  const std::set<std::string>& dismissed) {
    std::vector<AlertItem> stateRows = keptStateRows(before, dismissed);
    std::vector<AlertItem> rows;
    rows.reserve(stateRows.size() + reviewRows.size());
    mergedOrder(stateRows, reviewRows, dismissed, [&](bool fromReviews, std::size_t i) {
        if (fromReviews)
            rows.push_back(reviewRows[i]);
        else
            rows.push_back(std::move(stateRows[i]));
    });
    return rows;
}

}  // namespace

bool AlertLedger::finishPush(bool wasComposed, bool withReviews, bool changed) {
    currentFromLastPush_ = true;
    // The state rows are untouched by a push; a rebuild may still rely on them.
    composed_ = wasComposed;
    composedWithReviews_ = wasComposed && withReviews;
    return changed;
}

bool AlertLedger::pushReviewRows(const Reviews& reviews, TimePoint now, const std::vector<AlertItem>* drafted) {
    static const std::vector<QevReview> none;
    const std::vector<QevReview>& list = reviews ? *reviews : none;
    bool sameReviews = sameAsCached(reviews);
    if (sameReviews && currentFromLastPush_) return false;
    if (!sameReviews) {
        ++reviewBuilds_;
        std::vector<AlertItem> rows = drafted ? *drafted : ReviewAlertRows::draft(list);
        ReviewAlertRows::stampTimes(rows, now, firstSeenToChange());
        auto alerted = std::make_shared<const std::vector<std::string>>(ReviewAlertRows::alertedIds(rows));
        auto hint = alertedIds_.begin();
        for (const auto& id : *alerted) hint = std::next(alertedIds_.insert(hint, id));
        sortNewestFirst(rows);
        ++seenVersion_;
        cache_ = Cache{reviews, std::make_shared<const std::vector<AlertItem>>(std::move(rows)), std::move(alerted),
                       nullptr};
    }
    const std::vector<AlertItem>& before = current();
    std::vector<AlertItem> scratch;
    std::vector<AlertItem> rows = mergedRows(before, cachedRows(scratch), dismissed_);
    bool wasComposed = composed_;
    bool changed = rows == before ? false : write(std::move(rows));
    if (!draft_ && !cache_->rows) cache_->within = published_;
    return finishPush(wasComposed, !list.empty(), changed);
}

AlertLedger::Basis AlertLedger::basis() {
    firstSeenShared_ = true;
    return Basis{rowsVersion_, seenVersion_, firstSeen_, cache_ ? cache_->alerted : nullptr, dismissed_, published_};
}

AlertLedger::Prepared AlertLedger::prepare(const Basis& basis, Reviews reviews, std::vector<AlertItem> drafted,
                                           TimePoint now) {
    Prepared prepared;
    prepared.rowsVersion = basis.rowsVersion;
    prepared.seenVersion = basis.seenVersion;
    prepared.reviews = std::move(reviews);
    const auto& known = *basis.firstSeen;
    const bool anyNew =
        std::any_of(drafted.begin(), drafted.end(), [&](const AlertItem& row) { return !known.contains(row.id); });
    if (anyNew) {
        // Copied here, not on the GUI thread: the ledger takes the copy whole.
        prepared.firstSeen = std::make_shared<ReviewAlertRows::FirstSeen>(known);
        ReviewAlertRows::stampTimes(drafted, now, *prepared.firstSeen);
    } else {
        for (auto& row : drafted) row.createdAt = *known.find(row.id);
    }
    auto alerted = std::make_shared<const std::vector<std::string>>(ReviewAlertRows::alertedIds(drafted));
    if (basis.alerted)
        std::set_difference(alerted->begin(), alerted->end(), basis.alerted->begin(), basis.alerted->end(),
                            std::back_inserter(prepared.alerted));
    else
        prepared.alerted = *alerted;
    prepared.rowsAlerted = std::move(alerted);
    sortNewestFirst(drafted);
    // Whether the merged list is the one published is found before making
    // it: a new list then takes the drafted rows themselves, not copies (at
    // 30,000 reviews a second set of row texts, made and dropped, left its
    // pages to the process).
    std::vector<AlertItem> stateRows = keptStateRows(*basis.published, basis.dismissed);
    const std::vector<AlertItem>& published = *basis.published;
    std::size_t count = 0;
    bool same = true;
    mergedOrder(stateRows, drafted, basis.dismissed, [&](bool fromReviews, std::size_t i) {
        same = same && count < published.size() && published[count] == (fromReviews ? drafted[i] : stateRows[i]);
        ++count;
    });
    // The review rows are kept apart only when no new list holds them.
    if (same && count == published.size()) {
        prepared.reviewRows = std::make_shared<const std::vector<AlertItem>>(std::move(drafted));
        return prepared;
    }
    auto rows = std::make_shared<std::vector<AlertItem>>();
    rows->reserve(count);
    // Each row is moved once, after every comparison that reads it.
    mergedOrder(stateRows, drafted, basis.dismissed, [&](bool fromReviews, std::size_t i) {
        rows->push_back(std::move(fromReviews ? drafted[i] : stateRows[i]));
    });
    prepared.rows = std::move(rows);
    return prepared;
}

namespace {

// `rows` with the state rows of `published` in place of their own; both
// newest first, and a state row before a review row of the same time, as
// the stable sort of state rows then review rows leaves them.
std::vector<AlertItem> withStateRowsOf(const std::vector<AlertItem>& published, std::vector<AlertItem>&& rows) {
    std::vector<AlertItem> stateRows;
    for (const auto& row : published)
        if (!ReviewAlertRows::isReviewRow(row.id)) stateRows.push_back(row);
    std::erase_if(rows, [](const AlertItem& row) { return !ReviewAlertRows::isReviewRow(row.id); });
    std::vector<AlertItem> merged;
    merged.reserve(stateRows.size() + rows.size());
    std::merge(std::make_move_iterator(stateRows.begin()), std::make_move_iterator(stateRows.end()),
               std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()), std::back_inserter(merged),
               [](const AlertItem& a, const AlertItem& b) { return a.createdAt > b.createdAt; });
    return merged;
}

}  // namespace

bool AlertLedger::adopt(Prepared prepared, TimePoint now, Rows* released) {
    if (draft_ || prepared.seenVersion != seenVersion_) {
        if (prepared.reviewRows) return pushReviewRows(prepared.reviews, now, prepared.reviewRows.get());
        // The rows the basis had dismissed are missing from the list, but
        // are alerted as a push of every drafted row would.
        for (auto& id : prepared.alerted) alertedIds_.insert(std::move(id));
        const std::vector<AlertItem> drafted = reviewRowsOf(*prepared.rows);
        return pushReviewRows(prepared.reviews, now, &drafted);
    }
    if (prepared.firstSeen) {
        firstSeen_ = std::move(prepared.firstSeen);
        firstSeenShared_ = false;
    }
    // Only the ids the basis's rows did not alert on: the others are there.
    auto hint = alertedIds_.begin();
    for (auto& id : prepared.alerted) hint = std::next(alertedIds_.insert(hint, std::move(id)));
    ++reviewBuilds_;
    ++seenVersion_;
    const bool withReviews = prepared.reviews && !prepared.reviews->empty();
    cache_ =
        Cache{std::move(prepared.reviews), std::move(prepared.reviewRows), std::move(prepared.rowsAlerted), nullptr};
    const bool wasComposed = composed_;
    // No new list: the basis's review rows stand, beside whatever state rows
    // are published now. When that is still the basis's own list, it holds
    // them: they are not kept apart as a second copy.
    if (!prepared.rows) {
        if (prepared.rowsVersion == rowsVersion_) {
            Rows apart = std::exchange(cache_->rows, nullptr);
            if (released) *released = std::move(apart);
            cache_->within = published_;
        }
        return finishPush(wasComposed, withReviews, false);
    }
    if (prepared.rowsVersion != rowsVersion_) {
        *prepared.rows = withStateRowsOf(*published_, std::move(*prepared.rows));
        if (*prepared.rows == *published_) {
            cache_->within = published_;
            return finishPush(wasComposed, withReviews, false);
        }
    }
    currentFromLastPush_ = false;
    if (released) *released = published_;
    publish(std::move(prepared.rows));
    cache_->within = published_;
    return finishPush(wasComposed, withReviews, true);
}

AlertLedger::RebuildStart AlertLedger::startRebuild(const StateSources& sources, bool autoPush, const Reviews& reviews,
                                                    TimePoint now) {
    const bool withReviews = autoPush && reviews && !reviews->empty();
    if (draft_ || !withReviews || !cache_ || cache_->reviews != reviews || (!cache_->rows && !cache_->within))
        return {rebuild(sources, autoPush, reviews, now), std::nullopt};
    std::vector<AlertItem> rows = stateRows(sources, now);
    if (composed_ && composedWithReviews_ && lastStateRows_ && rows == *lastStateRows_) return {};
    return {false, RebuildBasis{rowsVersion_, seenVersion_, std::move(rows), cache_->rows, dismissed_, published_,
                                cache_->within}};
}

AlertLedger::Rebuilt AlertLedger::rebuilt(RebuildBasis basis) {
    Rebuilt out{basis.rowsVersion, basis.seenVersion, {}, basis.reviewRows, nullptr, basis.within};
    // Review rows held only inside the list shown are taken out of it here,
    // off the GUI thread.
    std::vector<AlertItem> apart;
    if (!basis.reviewRows) apart = reviewRowsOf(*basis.within);
    std::vector<AlertItem> rows =
        mergedRows(basis.stateRows, basis.reviewRows ? *basis.reviewRows : apart, basis.dismissed);
    if (rows != *basis.published) out.rows = std::make_shared<const std::vector<AlertItem>>(std::move(rows));
    out.stateRows = std::move(basis.stateRows);
    return out;
}

std::optional<bool> AlertLedger::adoptRebuilt(Rebuilt&& rebuilt, Rows* released) {
    if (draft_ || rebuilt.rowsVersion != rowsVersion_ || rebuilt.seenVersion != seenVersion_ || !cache_ ||
        cache_->rows != rebuilt.reviewRows || cache_->within != rebuilt.within)
        return std::nullopt;
    // As a rebuild leaves the ledger: composed of these state rows and the
    // review rows of the list shown.
    lastStateRows_ = std::move(rebuilt.stateRows);
    currentFromLastPush_ = false;
    composed_ = true;
    composedWithReviews_ = true;
    const bool changed = rebuilt.rows != nullptr;
    Rows replaced;
    if (changed) {
        replaced = published_;
        publish(std::move(rebuilt.rows));
    }
    // The list shown (new, or found equal to the merge) holds every review
    // row not dismissed: rows kept apart as well would be a second copy of
    // each review row's texts, as many as the unread reviews.
    replaced = together(std::move(replaced), std::exchange(cache_->rows, nullptr));
    cache_->within = published_;
    if (released) *released = std::move(replaced);
    return changed;
}

void AlertLedger::keepLargeStateIn(const std::function<void(std::shared_ptr<const void>)>& keep) {
    keep(published_);
    keep(firstSeen_);
    if (cache_) {
        keep(cache_->reviews);
        keep(cache_->rows);
        keep(cache_->alerted);
        keep(cache_->within);
    }
    auto alerted = std::make_shared<std::set<std::string>>();
    alerted->swap(alertedIds_);
    keep(std::move(alerted));
}

bool AlertLedger::dismiss(const std::string& id) {
    dismissed_.insert(id);
    ++seenVersion_;
    std::vector<AlertItem> rows = current();
    std::erase_if(rows, [&](const AlertItem& row) { return row.id == id; });
    return write(std::move(rows));
}

}  // namespace qevkit
