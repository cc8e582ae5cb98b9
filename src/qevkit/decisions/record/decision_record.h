#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// Where a decision stands. Only the values of the case are set; the others
// stay at their defaults, so equality by value is equality by case and values.
struct DecisionStatus {
    enum class Case { active, superseded, deferred, dismissed };
    Case kind = Case::active;
    std::string reason;  // superseded, deferred
    TimePoint at{};      // superseded, dismissed
    TimePoint until{};   // deferred

    static DecisionStatus active() { return {}; }
    static DecisionStatus superseded(std::string reason, TimePoint at) {
        return {Case::superseded, std::move(reason), at, {}};
    }
    static DecisionStatus deferred(std::string reason, TimePoint until) {
        return {Case::deferred, std::move(reason), {}, until};
    }
    static DecisionStatus dismissed(TimePoint at) { return {Case::dismissed, {}, at, {}}; }
    bool isActive() const { return kind == Case::active; }
    bool operator==(const DecisionStatus&) const = default;
};

// One line of a decision's history; entries are only ever appended.
struct DecisionHistoryEntry {
    TimePoint at{};
    std::string note;
    // The time as seconds since 1970 in its shortest decimal form (at least
    // one digit after the point), "|" and the note.
    std::string id() const;
    bool operator==(const DecisionHistoryEntry&) const = default;
};

enum class DecisionOrigin { gitHistory, operatorEntered };
std::string_view rawValue(DecisionOrigin origin);
std::optional<DecisionOrigin> decisionOriginFrom(std::string_view text);

// One falsifiable check of a decision.
struct AcceptanceCheck {
    enum class Kind { symbolPresent, textMatch, callSitePresent, filePresent };
    Kind kind = Kind::symbolPresent;
    std::string subject;
    std::string pathScope;  // relative to the repository root; empty: the whole repository
    bool mustMatch = true;

    // kind|subject|pathScope|true-or-false: the check's identity.
    std::string signature() const;
    // The check said in one localised sentence.
    std::string restatement() const;
    bool operator==(const AcceptanceCheck&) const = default;
};
inline constexpr AcceptanceCheck::Kind kAllCheckKinds[] = {
    AcceptanceCheck::Kind::symbolPresent, AcceptanceCheck::Kind::textMatch, AcceptanceCheck::Kind::callSitePresent,
    AcceptanceCheck::Kind::filePresent};
std::string_view rawValue(AcceptanceCheck::Kind kind);
std::optional<AcceptanceCheck::Kind> checkKindFrom(std::string_view text);
// The kind's short localised name.
std::string label(AcceptanceCheck::Kind kind);

// The answer for one check, or for a decision's checks rolled up.
enum class DriftVerdict { holding, drifted, unverifiable, checkFailed, repoMissing, timedOut };
inline constexpr DriftVerdict kAllDriftVerdicts[] = {DriftVerdict::holding,      DriftVerdict::drifted,
                                                     DriftVerdict::unverifiable, DriftVerdict::checkFailed,
                                                     DriftVerdict::repoMissing,  DriftVerdict::timedOut};
std::string_view rawValue(DriftVerdict verdict);
std::optional<DriftVerdict> driftVerdictFrom(std::string_view text);
// Short lower-case words for chips; "holding" and "drifted" are not localised.
std::string label(DriftVerdict verdict);
// One sentence for the inspector.
std::string meaning(DriftVerdict verdict);

struct DriftEvaluation {
    DriftVerdict verdict = DriftVerdict::unverifiable;
    std::optional<AcceptanceCheck::Kind> checkKind;
    std::string summary;
    std::vector<std::string> locations;  // "path:line", or a present file's path; at most 20
    TimePoint evaluatedAt{};
    std::optional<std::string> headSha;  // only for holding and drifted
    bool operator==(const DriftEvaluation&) const = default;
};

// One decision on record for one repository.
struct DecisionRecord {
    std::string id;
    std::string title;
    std::string repoRoot;
    DecisionOrigin origin = DecisionOrigin::operatorEntered;
    TimePoint decidedAt{};
    std::optional<std::string> docRef;
    std::optional<std::string> commitSha;
    std::vector<AcceptanceCheck> checks;
    DecisionStatus status;
    std::optional<TimePoint> firstDriftedAt;
    std::vector<DecisionHistoryEntry> history;
    bool operator==(const DecisionRecord&) const = default;

    // The per-check evaluations of one record, in the order of its checks,
    // as one: the first drifted; else the first that could not run (failed,
    // repository missing, timed out); else the first unverifiable; else the
    // first. None for an empty list.
    static std::optional<DriftEvaluation> rollUp(const std::vector<DriftEvaluation>& evaluations);
};

// The path as the decisions compare it: a leading "~" expanded against
// `home`, repeated separators, "." and ".." resolved, no trailing slash.
std::string standardDecisionPath(std::string_view path, std::string_view home);

}  // namespace qevkit
