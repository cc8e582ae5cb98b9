#include "qevkit/findings/cardcopy/all_findings_text.h"

#include "qevkit/findings/copy/finding_copy.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/plain/qev_plain_sidecar.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit {

std::string allFindingsText(const QevReview& review) {
    QevPlainExplanation::Loaded plain;
    if (const auto at = review.path.rfind("/.qev/findings/"); at != std::string::npos)
        plain = QevPlainExplanation::load(review.path.substr(0, at), review.path, ProjectDiscovery::live());
    const auto lexicon = QevReaderLexiconCache::shared().installed(std::nullopt);
    return FindingCopy::allFindings(review, {}, plain, lexicon.get());
}

}  // namespace qevkit
