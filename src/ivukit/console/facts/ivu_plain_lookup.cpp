/*
 * Finds a review's most severe finding over all its seats and turns a finding plus its sidecar
 * into plain facts for narration. Severity is compared through the seat severity rank, and only a
 * full explanation yields facts.
 */
#include "ivukit/console/facts/ivu_plain_lookup.h"

#include "qevkit/review/seats/seat_severity.h"

namespace ivukit::IvuPlainLookup {

std::optional<qevkit::QevFindingItem> worstFinding(const qevkit::QevReview& review) {
    const qevkit::QevFindingItem* worst = nullptr;
    int worstRank = 0;
    for (const qevkit::QevMemberResult& member : review.members)
        for (const qevkit::QevFindingItem& finding : member.findings) {
            const int rank = qevkit::SeatSeverity::rank(finding.severity.view());
            // The first finding is always taken through !worst, so the starting rank of 0 does not
            // matter. The strict > keeps the earlier finding on a tie.
            if (!worst || rank > worstRank) {
                worst = &finding;
                worstRank = rank;
            }
        }
    if (!worst) return std::nullopt;
    // Returned by value, so the result does not point into the review.
    return *worst;
}

std::optional<IvuPlainFacts> factsOf(const qevkit::QevFindingItem& finding,
                                     const qevkit::QevPlainExplanation::Loaded& sidecar,
                                     const qevkit::QevReaderLexicon* lexicon) {
    const qevkit::QevPlainExplanation::Rendering rendering =
        qevkit::QevPlainExplanation::rendering(finding, sidecar, lexicon);
    const auto* explained = std::get_if<qevkit::QevPlainExplanation::Explanation>(&rendering.value);
    // Any rendering other than an Explanation, such as a refusal or a missing sidecar, yields
    // none.
    if (!explained) return std::nullopt;
    return IvuPlainFacts{explained->what, explained->why, explained->next, finding.severity.str(),
                         IvuPlainRenderer::grounds(finding)};
}

}  // namespace ivukit::IvuPlainLookup
