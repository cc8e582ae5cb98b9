#pragma once
#include <functional>

#include "qevkit/findings/actions/finding_action_row.h"
#include "qevkit/review/plain/qev_plain_sidecar.h"

namespace qevkit {

struct QevReview;

// The action row's texts for one finding of a review, from the finding copy
// texts: the agent's text is built at the press, with the sidecar `plain`
// gives then (none: no sidecar) and the installed reader lexicon; the lane
// is the one of the review's repository.
FindingRowTexts findingRowTexts(const QevFindingItem& item, const QevReview& review,
                                std::function<QevPlainExplanation::Loaded()> plain);

}  // namespace qevkit
