/*
 * Builds the action row's texts for one finding: the file-and-line and the lane are worked out
 * once here, while the agent text is a closure run only when its button is pressed.
 */
#include "qevkit/findings/actions/finding_row_texts.h"

#include "qevkit/directives/record/lane_name.h"
#include "qevkit/findings/copy/finding_copy.h"
#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit {

FindingRowTexts findingRowTexts(const QevFindingItem& item, const QevReview& review,
                                std::function<QevPlainExplanation::Loaded()> plain) {
    // The closure keeps its own copies of the item and review, so it can run after the caller's
    // references are gone. It reads the plain loader and the installed lexicon at each press. With
    // no loader it falls back to the no-sidecar explanations.
    auto forYourAgent = [item, review, plain = std::move(plain)] {
        const auto lexicon = QevReaderLexiconCache::shared().installed(std::nullopt);
        if (plain) return FindingCopy::forYourAgent(item, review, plain(), lexicon.get());
        return FindingCopy::forYourAgent(item, review, FindingCopy::noSidecar(), lexicon.get());
    };
    return {std::move(forYourAgent), FindingCopy::fileLine(item), LaneName::forRepoRoot(review.repoRoot)};
}

}  // namespace qevkit
