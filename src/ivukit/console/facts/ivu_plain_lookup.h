#pragma once
#include <optional>

#include "ivukit/personas/narration/ivu_plain_renderer.h"
#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/plain/qev_plain_sidecar.h"
#include "qevkit/review/records/qev_review.h"

namespace ivukit {

// What a spoken review notice explains in plain words: the review's most
// severe finding over all its seats (seats in order, each seat's findings in
// order; the earlier finding wins a tie), and its plain facts when the
// review's sidecar explains it.
namespace IvuPlainLookup {

std::optional<qevkit::QevFindingItem> worstFinding(const qevkit::QevReview& review);

// None when the sidecar does not explain the finding (missing, refused,
// unfit): the notice is then spoken without plain facts. `lexicon` may be
// null.
std::optional<IvuPlainFacts> factsOf(const qevkit::QevFindingItem& finding,
                                     const qevkit::QevPlainExplanation::Loaded& sidecar,
                                     const qevkit::QevReaderLexicon* lexicon);

}  // namespace IvuPlainLookup

}  // namespace ivukit
