#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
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
// Belongs to one view on one thread: no lock.
class LedgerMemo {
public:
    LedgerLines entries(const std::vector<QevReview>& reviews, const std::vector<std::string>& watchRoots,
                        const FindingsLedger::JudgedCount& judged, const std::string& home,
                        QevService::CanonicalRootCache* roots = nullptr);

    // Lines made afresh by the last call (the others were reused).
    std::int64_t lastMade() const { return lastMade_; }

    // What a review's line depends on, folded into 64 bits.
    static std::uint64_t fingerprint(const QevReview& review, std::int64_t judged);

private:
    struct Kept {
        std::uint64_t fingerprint = 0;
        std::size_t made = 0;  // where the line stood before sorting, then in last_
        bool used = false;
    };
    std::unordered_map<std::string, Kept> kept_;
    LedgerLines last_;
    std::uint64_t lastWhole_ = 0;  // everything last_ was made from, folded
    std::int64_t lastMade_ = 0;
};

}  // namespace qevkit
