/*
 * Builds the review card's "copy all findings" text. It loads the record's plain explanations
 * through live project discovery, then has FindingCopy word every finding with the installed
 * reader lexicon.
 */
#include "qevkit/findings/cardcopy/all_findings_text.h"

#include "qevkit/findings/copy/finding_copy.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit {

QevPlainExplanation::Loaded recordPlainExplanation(const std::string& recordPath) {
    return QevPlainExplanation::loadForRecord(recordPath, ProjectDiscovery::live());
}

std::string allFindingsText(const QevReview& review) {
    const auto lexicon = QevReaderLexiconCache::shared().installed(std::nullopt);
    return FindingCopy::allFindings(review, {}, recordPlainExplanation(review.path), lexicon.get());
}

}  // namespace qevkit
