#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/records/qev_shared_text.h"
#include "qevkit/review/records/qev_unreadable_record.h"
#include "qevkit/review/seats/honest_state.h"

namespace qevkit {

namespace QevService {
class CanonicalRootCache;
}

// One line of the record: a review, or a watch root no review has come
// from yet (never opened, no review id).
struct LedgerEntry {
    std::string id;
    std::string repo;  // the root's last component, or the project's name
    // The root and the sentence repeat across thousands of lines: equal
    // ones may share one block.
    QevSharedText root;  // standardised
    std::string target;  // what the review looked at, or its scope
    HonestState::Kind standing = HonestState::Kind::neverOpened;
    QevSharedText sentence;
    std::optional<TimePoint> date;
    std::optional<std::string> reviewID;
    // A record file that could not be read: why, in words. It stands as
    // partially reviewed, since nothing in it was seen. Both are one pointer
    // wide, as every line of thousands holds them and next to none sets them.
    QevOptionalText unreadable;
    QevSharedText path;  // the unreadable record's file
    bool operator==(const LedgerEntry&) const = default;

    // The line of a watched root without any record.
    static LedgerEntry neverOpened(const std::string& root, const std::string& home);
    // The line of a record file the scan could not read.
    static LedgerEntry unreadableRecord(const QevUnreadableRecord& record, const std::string& home);
};

// The ledger's lines in ledger order, made once and read by everyone who
// shows them: a refresh replaces the list, nobody copies or changes it.
// Never null where a list is handed on; `sharedLedgerLines()` is the empty one.
using LedgerLines = std::shared_ptr<const std::vector<LedgerEntry>>;
const LedgerLines& sharedLedgerLines();
LedgerLines shareLedgerLines(std::vector<LedgerEntry> lines);

// What the record asks of the user first.
struct LedgerPrimary {
    enum class Kind { run, judge, exportRecord };
    Kind kind = Kind::exportRecord;
    std::string scope;     // run: "last-work" or "last-commit"
    std::string root;      // run
    std::string reviewID;  // judge
    std::string title;     // run and export: the button's words
    bool operator==(const LedgerPrimary&) const = default;
};

// The whole record summed up in one line.
struct LedgerReading {
    HonestState::Kind state = HonestState::Kind::neverOpened;
    std::string overline;
    std::string sentence;
    bool operator==(const LedgerReading&) const = default;
};

namespace FindingsLedger {

using JudgedCount = std::function<std::int64_t(const std::string& reviewID)>;

// One entry per review (no filtering, no merging), then one never-opened
// entry per distinct watch root that no review came from, in ledger order.
// Roots are standardised against `home`. With `roots`, a record that claims
// another repository than the one it was read from says so first.
std::vector<LedgerEntry> entries(const std::vector<QevReview>& reviews, const std::vector<std::string>& watchRoots,
                                 const JudgedCount& judged, const std::string& home,
                                 QevService::CanonicalRootCache* roots = nullptr);

// The entries with a line for each unreadable record added, in ledger order:
// a root whose only records are unreadable is no longer never opened.
void addUnreadable(std::vector<LedgerEntry>& entries, const std::vector<QevUnreadableRecord>& records,
                   const std::string& home);

// Why a record could not be read, in words.
std::string unreadableReason(const QevUnreadableRecord& record);

// The entry of one review, as `entries` makes it.
LedgerEntry entry(const QevReview& review, std::int64_t judged, const std::string& home,
                  QevService::CanonicalRootCache* roots);

// Ledger order: the more alarming standing first (never opened, partially
// reviewed, complete with findings, complete and clean), then the newer date
// (undated last), then repo, then id, both in canonical text order.
bool before(const LedgerEntry& a, const LedgerEntry& b);
void sort(std::vector<LedgerEntry>& entries);

// What a review's standing says in one sentence; `judged` only decides the
// tail of a review with findings.
std::string standingSentence(const QevReview& review, std::int64_t judged);
// "<Claim>; it is counted here, where it was read."; none without a claim.
std::optional<std::string> claimSentence(const QevReview& review, QevService::CanonicalRootCache& roots);
std::int64_t findingCount(const QevReview& review);

// With no line, `watchListError` (the shared watch list could not be read
// or written, in the user's words) stands in for "no repo is watched": the
// list may well name repos, we could not take them.
LedgerReading reading(const std::vector<LedgerEntry>& entries,
                      const std::optional<std::string>& watchListError = std::nullopt);
// "as of Mon 3 Feb · 14:05 CET" in the given zone (empty: the system's).
std::string asOfLabel(TimePoint date, std::string_view timeZone);
// Decided by the first (worst) entry alone.
LedgerPrimary primary(const std::vector<LedgerEntry>& entries);

// The overline of a standing: "NEVER OPENED", "PARTIALLY REVIEWED",
// "COMPLETE · CLEAN", "COMPLETE · WITH FINDINGS".
std::string overline(HonestState::Kind kind);

}  // namespace FindingsLedger

}  // namespace qevkit
