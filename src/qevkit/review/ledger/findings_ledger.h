#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/seats/honest_state.h"

namespace qevkit {

// One line of the record: a review, or a watch root no review has come
// from yet (never opened, no review id).
struct LedgerEntry {
    std::string id;
    std::string repo;    // the root's last component, or the project's name
    std::string root;    // standardised
    std::string target;  // what the review looked at, or its scope
    HonestState::Kind standing = HonestState::Kind::neverOpened;
    std::string sentence;
    std::optional<TimePoint> date;
    std::optional<std::string> reviewID;
    bool operator==(const LedgerEntry&) const = default;
};

// What the record asks of the user first.
struct LedgerPrimary {
    enum class Kind { run, judge, exportRecord };
    Kind kind = Kind::exportRecord;
    std::string scope;     // run: "last-work" or "last-commit"
    std::string root;      // run
    std::string reviewID;  // judge
    bool operator==(const LedgerPrimary&) const = default;
};

namespace FindingsLedger {

using JudgedCount = std::function<std::int64_t(const std::string& reviewID)>;

// One entry per review, then one never-opened entry per watch root that no
// review came from; worst standing first (never opened, partially reviewed,
// complete with findings, complete and clean), then newest, undated last,
// then repo, then id. Roots are standardised against `home`.
std::vector<LedgerEntry> entries(const std::vector<QevReview>& reviews, const std::vector<std::string>& watchRoots,
                                 const JudgedCount& judged, const std::string& home);

// Never opened: run last-work there; partially reviewed: run last-commit;
// complete with findings: judge that review; anything else: export.
LedgerPrimary primary(const std::vector<LedgerEntry>& entries);

}  // namespace FindingsLedger

}  // namespace qevkit
