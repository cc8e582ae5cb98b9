#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qevkit/review/ledger/findings_ledger.h"

namespace qevkit {

// Keeps each review's ledger line between renders, so a record of thousands
// of reviews in which one changed words only that one again. A line is
// reused while a fingerprint of everything it is made from (the record's
// fields the standing and sentence read, the judged count, the language and
// tone) stays the same. The lines are handed out as one shared list, and
// when nothing they are made from changed, as the very list handed out last
// time: a render that changes nothing copies no line. The memo keeps no
// second copy of the lines: what it reuses it reads from that list.
// Given the shared list itself, it keeps each review's fingerprint with that
// list, so a later render of the same list hashes no review again.
// Belongs to one view on one thread: no lock.
class LedgerMemo {
public:
    using Reviews = std::shared_ptr<const std::vector<QevReview>>;

    LedgerLines entries(const std::vector<QevReview>& reviews, const std::vector<std::string>& watchRoots,
                        const FindingsLedger::JudgedCount& judged, const std::string& home,
                        QevService::CanonicalRootCache* roots = nullptr);
    // The same over a list that is never changed once shared: the reviews'
    // fingerprints are taken once per list.
    LedgerLines entries(const Reviews& reviews, const std::vector<std::string>& watchRoots,
                        const FindingsLedger::JudgedCount& judged, const std::string& home,
                        QevService::CanonicalRootCache* roots = nullptr);

    // Lines made afresh by the last call (the others were reused).
    std::int64_t lastMade() const { return lastMade_; }
    // Reviews the last call hashed (the others' fingerprints were kept).
    std::int64_t lastHashed() const { return lastHashed_; }

    // What a review's line depends on, folded into 64 bits.
    static std::uint64_t fingerprint(const QevReview& review, std::int64_t judged);
    // The part of it that is the review's own: its fields, without the
    // judged count, the language or the tone.
    static std::uint64_t contentPrint(const QevReview& review);

private:
    LedgerLines make(const std::vector<QevReview>& reviews, const std::vector<std::uint64_t>& contents,
                     const std::vector<std::string>& watchRoots, const FindingsLedger::JudgedCount& judged,
                     const std::string& home, QevService::CanonicalRootCache* roots);

    // Each review's line in last_, keyed by a hash of its id rather than the
    // id itself: at 30,000 reviews a node per id cost megabytes. A line is
    // reused only when its id is the review's, so ids that share a hash are
    // made afresh, never confused.
    struct Kept {
        std::uint64_t key = 0;
        std::uint64_t fingerprint = 0;
        std::size_t made = 0;  // where the line stands in last_
    };
    std::vector<Kept> kept_;  // ascending by key, each key once
    static bool keptBefore(const Kept& kept, std::uint64_t key);
    LedgerLines last_;
    std::uint64_t lastWhole_ = 0;  // everything last_ was made from, folded
    std::int64_t lastMade_ = 0;
    std::int64_t lastHashed_ = 0;
    // The shared list the content prints below were taken of; not kept
    // alive by the memo, so an address reused by another list never matches.
    std::weak_ptr<const std::vector<QevReview>> printedList_;
    const std::vector<QevReview>* printedAt_ = nullptr;
    std::vector<std::uint64_t> contents_;
};

}  // namespace qevkit
