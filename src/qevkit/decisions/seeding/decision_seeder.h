#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/decisions/record/decision_record.h"
#include "qevkit/live/audit/audit_service.h"

namespace qevkit {

// Candidate decisions from commit subjects: a feat, fix, refactor, sec or
// perf subject that cites a numbered decision document (docs/0042, doc 17)
// or gives a reason after an em dash. Pure: runs no git, keeps nothing.
namespace DecisionSeeder {

// How well a subject shows that a decision was taken; higher is stronger.
enum class Strength { carriesAReason = 0, citesADoc = 1 };

// At most `limit` candidates, documents cited first, then newest, then by id.
std::vector<DecisionRecord> candidates(const std::vector<SeedCommit>& commits, std::size_t limit,
                                       std::string_view home = {});
// "docs/" and the two to four digits of the first reference in the text.
std::optional<std::string> docReference(std::string_view text);
// The trimmed text when it is exactly a canonical reference ("docs/0042").
std::optional<std::string> canonicalDocRef(std::string_view text);

}  // namespace DecisionSeeder

}  // namespace qevkit
