#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/bylaw/document/bylaw_document.h"
#include "qevkit/bylaw/reach/bylaw_reach.h"
#include "qevkit/decisions/record/decision_record.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/vault/model/vault_input.h"

namespace qevkit {

class ProcessRunning;

// Where a vault input's facts come from: each project's commits of the day
// through git, its open task-ledger rows, the decisions and the law. Every
// read is bounded, and what cannot be read is `notRead`, never guessed.
namespace VaultSources {

inline constexpr double kGitTimeout = 10.0;
inline constexpr std::size_t kLedgerCap = 512 * 1024;

// `git log` since `since` in the project; notRead without ".git", when git
// fails to start, times out or exits non-zero.
VaultRead<std::vector<VaultCommit>> commits(const std::string& root, TimePoint since, const ProcessRunning& runner);
// "<sha>\x1F<seconds>\x1F<subject>" lines; a line that does not parse is skipped.
std::vector<VaultCommit> parseLog(std::string_view output);
// The open rows of "docs/*.tasks.md" changed at or after `changedSince`.
VaultRead<std::vector<VaultLedgerRow>> ledgerRows(const std::string& root, TimePoint changedSince);

// "active", "superseded", "deferred", "dismissed": fixed English.
std::string_view statusWord(const DecisionStatus& status);
// A digest of each decision's id, title, status word and whether it ever drifted.
std::string decisionsKey(const std::vector<DecisionRecord>& decisions);
// Decisions by standardised repository root; dismissed ones left out.
std::map<std::string, std::vector<VaultDecision>> decisionsByRoot(const std::vector<DecisionRecord>& decisions,
                                                                  std::string_view home);
// The three scopes of the document and the receipts of its reach.
VaultBylaws bylaws(const BylawDocument& doc, const BylawReachSnapshot& reach, const VaultWords& words);

struct Snapshot {
    std::vector<std::string> watchRoots;
    std::shared_ptr<const std::vector<QevReview>> reviews;  // shared, never copied
    std::vector<DecisionRecord> decisions;
    BylawDocument document;
    BylawReachSnapshot reach;
};
// The input of one compile, commits and ledgers not read yet.
VaultInput input(const Snapshot& snapshot, TimePoint now, std::string timeZone, const VaultWords& words,
                 std::string_view home, const VaultProject::Listing& listing = {});
// Every project's commits since the start of today and its ledger rows
// changed in the last seven days.
VaultInput withWork(VaultInput input, const ProcessRunning& runner);

}  // namespace VaultSources

}  // namespace qevkit
