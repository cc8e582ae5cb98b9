/*
 * Builds the drift board from decision records and their evaluations. rows copies each decision
 * that is not dismissed and turns an ended deferral active in the copy. It then attaches the
 * stored evaluation, or an unverifiable placeholder, computes whole days adrift and sorts. grouped
 * splits the sorted rows by group in kAllDriftGroups order. Both derive the group through
 * DriftRow::group, so sorting and grouping agree.
 */
#include "qevkit/decisions/board/drift_board.h"

#include <algorithm>
#include <chrono>
#include <tuple>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

std::string_view rawValue(DriftGroup group) {
    switch (group) {
        case DriftGroup::drifted: return "drifted";
        case DriftGroup::unverified: return "unverified";
        case DriftGroup::holding: return "holding";
        case DriftGroup::closed: return "closed";
    }
    return {};
}

std::string title(DriftGroup group) {
    switch (group) {
        // Titles and notes come from the shared L10n, in its current language.
        case DriftGroup::drifted: return L10n::shared().t("vl.services.drifted");
        case DriftGroup::unverified: return L10n::shared().t("vl.services.unverified");
        case DriftGroup::holding: return L10n::shared().t("vl.services.holding");
        case DriftGroup::closed: return L10n::shared().t("vl.services.closed");
    }
    return {};
}

std::string note(DriftGroup group) {
    switch (group) {
        case DriftGroup::drifted: return L10n::shared().t("vl.services.aCheckRanAndWhat2");
        case DriftGroup::unverified: return L10n::shared().t("vl.services.recordedButNothingMechanicalHas");
        case DriftGroup::holding: return L10n::shared().t("vl.services.aCheckRanAndFound");
        case DriftGroup::closed: return L10n::shared().t("vl.services.supersededOrDeferredWithA");
    }
    return {};
}

DriftGroup DriftRow::group() const {
    // A decision that is not active is closed whatever its verdict.
    if (!decision.status.isActive()) return DriftGroup::closed;
    switch (evaluation.verdict) {
        case DriftVerdict::holding: return DriftGroup::holding;
        case DriftVerdict::drifted: return DriftGroup::drifted;
        // Every other verdict, including unverifiable, places the row in unverified.
        default: return DriftGroup::unverified;
    }
}

std::optional<std::string> DriftRow::ageText() const {
    if (!driftingForDays) return std::nullopt;
    // Zero or negative days read as drifted today.
    if (*driftingForDays <= 0) return L10n::shared().t("vl.services.driftedToday");
    if (*driftingForDays == 1) return L10n::shared().t("vl.services.driftingFor1Day");
    return L10n::shared().t("vl.services.driftingForDays", {{"d", std::to_string(*driftingForDays)}});
}

std::string DriftRow::accessibilityLabel() const {
    std::string repo = LexicalPath::lastComponent(decision.repoRoot);
    // When the root has no last component, the whole root is shown instead.
    if (repo.empty()) repo = decision.repoRoot;
    // Produces, for example, "<verdict label>, <title>, <repo>, <age>." with the age part only
    // when there is one.
    std::string text = label(evaluation.verdict) + ", " + decision.title + ", " + repo;
    if (auto age = ageText()) text += ", " + *age;
    return text + ".";
}

namespace DriftBoard {

std::vector<DriftRow> rows(const std::vector<DecisionRecord>& decisions, const DriftEvaluations& evaluations,
                           TimePoint now) {
    std::vector<DriftRow> out;
    for (const auto& decision : decisions) {
        if (decision.status.kind == DecisionStatus::Case::dismissed) continue;
        DriftRow row;
        row.decision = decision;
        // Only the row's copy becomes active; the caller's decision keeps its deferred status.
        // Because of this, group() treats it as active.
        if (decision.status.kind == DecisionStatus::Case::deferred && now >= decision.status.until)
            row.decision.status = DecisionStatus::active();
        auto found = evaluations.find(decision.id);
        if (found != evaluations.end()) {
            row.evaluation = found->second;
        } else {
            // A decision with no evaluation gets a placeholder verdict of unverifiable, dated now,
            // so it lands in the unverified group.
            row.evaluation.verdict = DriftVerdict::unverifiable;
            row.evaluation.summary = std::string(kNotEvaluatedYet);
            row.evaluation.evaluatedAt = now;
        }
        // Whole days of 24 hours elapsed since the drift began, never below 0.
        if (row.evaluation.verdict == DriftVerdict::drifted && decision.firstDriftedAt) {
            // Floors to whole hours and then divides by 24: 47 hours gives 1 day and 49 hours
            // gives 2. A first drift in the future gives 0.
            const auto hours = std::chrono::floor<std::chrono::hours>(now - *decision.firstDriftedAt).count();
            row.driftingForDays = hours <= 0 ? 0 : static_cast<int>(hours / 24);
        }
        out.push_back(std::move(row));
    }
    // The sort is stable, and its keys are group, then days descending, then decidedAt ascending,
    // then id.
    std::stable_sort(out.begin(), out.end(), [](const DriftRow& a, const DriftRow& b) {
        // A row without days uses -1, so its negated key is 1, which sorts after any drifting row
        // (0 or below). Within drifting rows, 5 days (-5) comes before 2 (-2).
        const int daysA = a.driftingForDays.value_or(-1);
        const int daysB = b.driftingForDays.value_or(-1);
        return std::tuple(static_cast<int>(a.group()), -daysA, a.decision.decidedAt, std::string_view(a.decision.id)) <
               std::tuple(static_cast<int>(b.group()), -daysB, b.decision.decidedAt, std::string_view(b.decision.id));
    });
    return out;
}

std::vector<std::pair<DriftGroup, std::vector<DriftRow>>> grouped(const std::vector<DriftRow>& rows) {
    std::vector<std::pair<DriftGroup, std::vector<DriftRow>>> out;
    for (DriftGroup group : kAllDriftGroups) {
        std::vector<DriftRow> members;
        for (const auto& row : rows)
            if (row.group() == group) members.push_back(row);
        // Groups with no rows are left out; each group's rows keep their input order.
        if (!members.empty()) out.emplace_back(group, std::move(members));
    }
    return out;
}

}  // namespace DriftBoard

}  // namespace qevkit
