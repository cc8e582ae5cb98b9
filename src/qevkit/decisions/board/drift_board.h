#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qevkit/decisions/record/decision_record.h"

namespace qevkit {

// The four groups of the drift board, in board order.
enum class DriftGroup { drifted, unverified, holding, closed };
inline constexpr DriftGroup kAllDriftGroups[] = {DriftGroup::drifted, DriftGroup::unverified, DriftGroup::holding,
                                                 DriftGroup::closed};
std::string_view rawValue(DriftGroup group);
std::string title(DriftGroup group);
std::string note(DriftGroup group);

// One line of the board: a copy of the decision (a deferral that has ended
// already turned active), its latest evaluation and how long it has drifted.
struct DriftRow {
    DecisionRecord decision;
    DriftEvaluation evaluation;
    std::optional<int> driftingForDays;

    const std::string& id() const { return decision.id; }
    DriftGroup group() const;
    std::optional<std::string> ageText() const;
    std::string accessibilityLabel() const;
    bool operator==(const DriftRow&) const = default;
};

using DriftEvaluations = std::map<std::string, DriftEvaluation>;

namespace DriftBoard {

inline constexpr std::string_view kNotEvaluatedYet = "Not evaluated yet.";

// The rows of every decision that is not dismissed, ordered by group, days
// adrift (longest first), decision date (earliest first) and id.
std::vector<DriftRow> rows(const std::vector<DecisionRecord>& decisions, const DriftEvaluations& evaluations,
                           TimePoint now);
// One pair per non-empty group, in group order, rows kept in their order.
std::vector<std::pair<DriftGroup, std::vector<DriftRow>>> grouped(const std::vector<DriftRow>& rows);

}  // namespace DriftBoard

}  // namespace qevkit
