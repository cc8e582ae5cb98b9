/*
 * Makes ledger lines while reusing unchanged ones between calls. Each `entries` overload gets one
 * content print per review, and the shared-list overload keeps those prints while the same list
 * comes back. `make` folds the prints, judged counts, wording, home, watch roots and the roots
 * flag into one whole print. If that matches the last call's, it returns the previous list itself.
 * Otherwise it reuses a previous line whenever the id and line print match, builds the rest
 * afresh, adds never-opened roots, sorts, and rebuilds `kept_`, so `kept_`, `last_` and
 * `lastWhole_` always describe the same list.
 */
#include "qevkit/review/ledger/ledger_memo.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <unordered_set>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

// An order-dependent 64-bit fold: the same values added in another order give another value.
class Fold {
public:
    // Both the hash and the length are mixed, so two texts whose hashes collide still differ if
    // their lengths do.
    void add(std::string_view text) {
        mix(std::hash<std::string_view>{}(text));
        mix(text.size());
    }
    void add(std::uint64_t value) { mix(value); }
    void add(bool value) { mix(value ? 0x9E37u : 0x7F4Au); }
    template <class T>
    void add(const std::optional<T>& value) {
        add(value.has_value());
        if (value) add(*value);
    }
    template <class T>
    void add(QevOneWordOptional<T> value) {
        add(value.toOptional());
    }
    template <class T>
    void add(const QevSharedBox<T>& value) {
        add(value.has_value());
        if (value) add(*value);
    }
    void add(const QevOptionalText& value) {
        add(value.has_value());
        if (value) add(*value);
    }
    void add(double value) { mix(std::hash<double>{}(value)); }
    void add(std::int64_t value) { mix(static_cast<std::uint64_t>(value)); }
    void add(const std::string& text) { add(std::string_view(text)); }
    void add(const QevSharedText& text) { add(text.view()); }
    void add(const std::vector<std::string>& texts) {
        add(static_cast<std::uint64_t>(texts.size()));
        for (const auto& text : texts) add(text);
    }
    std::uint64_t value() const { return state_; }

private:
    void mix(std::uint64_t value) { state_ ^= value + 0x9E3779B97F4A7C15ull + (state_ << 6) + (state_ >> 2); }
    std::uint64_t state_ = 0xCBF29CE484222325ull;
};

// The language and tone every line is worded in.
std::uint64_t wordingPrint() {
    Fold fold;
    // A change of locale or tone changes every line print, so every line is worded again.
    fold.add(static_cast<std::uint64_t>(L10n::shared().activeLocale()));
    fold.add(static_cast<std::uint64_t>(L10n::shared().activeTone()));
    return fold.value();
}

// A line's fingerprint: the review's own with what its wording adds.
std::uint64_t linePrint(std::uint64_t content, std::int64_t judged, std::uint64_t wording) {
    Fold fold;
    fold.add(content);
    fold.add(judged);
    fold.add(wording);
    return fold.value();
}

// Ids that share a hash are told apart at the reuse check, which also compares the ids themselves.
std::uint64_t idKey(std::string_view id) { return std::hash<std::string_view>{}(id); }

}  // namespace

// The comparator for `lower_bound` over `kept_`, which is kept ascending by key.
bool LedgerMemo::keptBefore(const Kept& kept, std::uint64_t key) { return kept.key < key; }

std::uint64_t LedgerMemo::fingerprint(const QevReview& review, std::int64_t judged) {
    return linePrint(contentPrint(review), judged, wordingPrint());
}

std::uint64_t LedgerMemo::contentPrint(const QevReview& review) {
    Fold fold;
    fold.add(review.id);
    fold.add(static_cast<std::int64_t>(review.createdAt.time_since_epoch().count()));
    fold.add(review.projectName);
    fold.add(review.repoRoot);
    fold.add(review.scope);
    fold.add(review.triggerSource);
    fold.add(review.panelComplete);
    fold.add(review.path);
    fold.add(review.panelExpected);
    fold.add(review.claimedRepoRoot);
    fold.add(review.failReasons());
    fold.add(review.panelRan);
    fold.add(review.panelFailed);
    fold.add(review.targetCommit);
    fold.add(review.obsidianPanel.has_value());
    if (const auto& panel = review.obsidianPanel) {
        fold.add(panel->expected);
        fold.add(panel->ran);
        fold.add(panel->refused);
        fold.add(panel->error);
        fold.add(panel->reason);
    }
    fold.add(review.target.has_value());
    if (const auto& target = review.target) {
        fold.add(target->kind);
        fold.add(target->commitShort);
        fold.add(target->fileCount);
        fold.add(target->commitCount);
        fold.add(target->filesShown);
        fold.add(target->filesTruncated);
        fold.add(target->diffTruncated);
    }
    fold.add(static_cast<std::uint64_t>(review.members.size()));
    for (const auto& member : review.members) {
        fold.add(member.name);
        fold.add(member.ran);
        fold.add(member.refused);
        fold.add(member.verdict);
        fold.add(member.summary);
        fold.add(member.error);
        fold.add(static_cast<std::uint64_t>(member.findings.size()));
        // Only each finding's severity and the number of findings enter the print; other finding
        // fields do not.
        for (const auto& finding : member.findings) fold.add(finding.severity);
    }
    return fold.value();
}

LedgerLines LedgerMemo::entries(const std::vector<QevReview>& reviews, const std::vector<std::string>& watchRoots,
                                const FindingsLedger::JudgedCount& judged, const std::string& home,
                                QevService::CanonicalRootCache* roots) {
    // A list that may change in place: every review is hashed, and the
    // prints kept for a shared list are no longer trusted.
    printedList_.reset();
    // Clearing both means the next shared-list call hashes every review again, even for the list
    // that was printed before.
    printedAt_ = nullptr;
    std::vector<std::uint64_t> contents;
    contents.reserve(reviews.size());
    for (const auto& review : reviews) contents.push_back(contentPrint(review));
    lastHashed_ = static_cast<std::int64_t>(reviews.size());
    return make(reviews, contents, watchRoots, judged, home, roots);
}

LedgerLines LedgerMemo::entries(const Reviews& reviews, const std::vector<std::string>& watchRoots,
                                const FindingsLedger::JudgedCount& judged, const std::string& home,
                                QevService::CanonicalRootCache* roots) {
    static const std::vector<QevReview> noReviews;
    // A null list is treated as an empty one through the vector overload, which also forgets the
    // printed list.
    if (!reviews) return entries(noReviews, watchRoots, judged, home, roots);
    // The very list printed last (alive all along, so not another list at a
    // reused address) has the very same reviews.
    const bool samePrinted = printedAt_ == reviews.get() && !printedList_.expired() &&
                             !printedList_.owner_before(reviews) && !reviews.owner_before(printedList_);
    // It stays 0 when the content prints of the same list are reused.
    lastHashed_ = 0;
    if (!samePrinted) {
        contents_.clear();
        contents_.reserve(reviews->size());
        for (const auto& review : *reviews) contents_.push_back(contentPrint(review));
        lastHashed_ = static_cast<std::int64_t>(reviews->size());
        printedList_ = reviews;
        printedAt_ = reviews.get();
    }
    return make(*reviews, contents_, watchRoots, judged, home, roots);
}

LedgerLines LedgerMemo::make(const std::vector<QevReview>& reviews, const std::vector<std::uint64_t>& contents,
                             const std::vector<std::string>& watchRoots, const FindingsLedger::JudgedCount& judged,
                             const std::string& home, QevService::CanonicalRootCache* roots) {
    lastMade_ = 0;
    // A claim needs the roots; lines made without them are made again with them.
    const std::uint64_t withRoots = roots ? 1u : 0u;
    std::vector<std::int64_t> counts;
    std::vector<std::uint64_t> prints;
    counts.reserve(reviews.size());
    prints.reserve(reviews.size());
    Fold whole;
    whole.add(withRoots);
    whole.add(home);
    whole.add(watchRoots);
    // The never-opened lines are worded too.
    const std::uint64_t wording = wordingPrint();
    whole.add(wording);
    for (const auto& review : reviews) {
        // Without a callback, every judged count is 0.
        counts.push_back(judged ? judged(review.id) : 0);
        // `prints.size()` is the current review's index here, so `contents` must hold one print
        // per review, in review order.
        prints.push_back(linePrint(contents[prints.size()], counts.back(), wording) ^ withRoots);
        whole.add(prints.back());
    }
    // Nothing changed: the very same shared list is returned, no line is copied, and `lastMade_`
    // stays 0.
    if (last_ && whole.value() == lastWhole_) return last_;

    // Marks slots already used, so a review id repeated in the list reuses the old line once and
    // has its later copies made afresh.
    std::vector<bool> used(kept_.size(), false);
    std::vector<std::uint64_t> keys;
    keys.reserve(reviews.size());
    std::vector<LedgerEntry> out;
    out.reserve(reviews.size() + watchRoots.size());
    std::unordered_set<std::string> reviewedRoots;
    // Equal roots and sentences of many lines (every clean review says the
    // same) held once; reused lines bring the blocks they already share.
    std::unordered_set<QevSharedText> texts;
    const auto shareEqual = [&texts](QevSharedText& text) {
        if (text.empty()) return;
        const auto [at, added] = texts.insert(text);
        if (!added) text = *at;
    };
    for (std::size_t i = 0; i < reviews.size(); ++i) {
        const QevReview& review = reviews[i];
        // The path is part of the fingerprint, so the id alone keys the line.
        keys.push_back(idKey(review.id));
        const auto at = std::lower_bound(kept_.begin(), kept_.end(), keys.back(), keptBefore);
        const bool known = at != kept_.end() && at->key == keys.back();
        const std::size_t index = static_cast<std::size_t>(at - kept_.begin());
        // Guards against a `made` index that does not fit the previous list.
        const LedgerEntry* before = known && last_ && at->made < last_->size() ? &(*last_)[at->made] : nullptr;
        if (before && !used[index] && at->fingerprint == prints[i] && before->id == review.id) {
            out.push_back(*before);
        } else {
            out.push_back(FindingsLedger::entry(review, counts[i], home, roots));
            ++lastMade_;
        }
        if (known) used[index] = true;
        shareEqual(out.back().root);
        shareEqual(out.back().sentence);
        // Watch roots below are matched against these standardised review roots.
        reviewedRoots.insert(out.back().root);
    }
    std::unordered_set<std::string> seen;
    for (const auto& raw : watchRoots) {
        const std::string root =
            LexicalPath::standardize(raw, {.home = home, .nothingLeft = LexicalPath::NothingLeft::empty});
        if (root.empty() || reviewedRoots.contains(root) || !seen.insert(root).second) continue;
        out.push_back(LedgerEntry::neverOpened(root, home));
    }
    // Sorted as FindingsLedger::sort sorts, remembering where each line went.
    std::vector<std::size_t> order(out.size());
    // Indices are sorted rather than the lines, so that `placed` can map each line's position in
    // `out` to its sorted position. The stable sort keeps the input order among lines that compare
    // equal.
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return FindingsLedger::before(out[a], out[b]); });
    std::vector<LedgerEntry> sorted;
    sorted.reserve(out.size());
    std::vector<std::size_t> placed(out.size());
    for (std::size_t at = 0; at < order.size(); ++at) {
        placed[order[at]] = at;
        sorted.push_back(std::move(out[order[at]]));
    }
    // A review id seen twice keeps the later line's fingerprint and place.
    std::vector<Kept> kept;
    kept.reserve(keys.size());
    // Reviews come first in `out`, so for i below `keys.size()`, `placed[i]` is review i's
    // position in the sorted list.
    for (std::size_t i = 0; i < keys.size(); ++i) kept.push_back({keys[i], prints[i], placed[i]});
    // The stable sort keeps list order within a key, so the loop below keeps the later line. For
    // example, an id at positions 0 and 5 keeps the print and place of the line from position 5.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.key < b.key; });
    std::vector<Kept> latest;
    latest.reserve(kept.size());
    for (const auto& line : kept) {
        if (!latest.empty() && latest.back().key == line.key)
            latest.back() = line;
        else
            latest.push_back(line);
    }
    kept_ = std::move(latest);
    // Holders of the previous list keep it unchanged; only the memo moves on to the new one.
    last_ = shareLedgerLines(std::move(sorted));
    lastWhole_ = whole.value();
    return last_;
}

}  // namespace qevkit
