#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/directives/composer/directive_composer.h"
#include "qevkit/findings/copy/copy_pasteboard.h"
#include "qevkit/review/plain/qev_plain_sidecar.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit {

struct QevReaderLexicon;

// The texts that hand review findings to a coding agent: fixed English
// Markdown, never localised; everything taken from the record is made one
// line and cut, or quoted in a fence it cannot close.
namespace FindingCopy {

inline constexpr std::size_t allFindingsCap = 40;

// For a caller without a plain-explanation sidecar.
const QevPlainExplanation::Loaded& noSidecar();

// Every finding of the review (the seats that ran, then `extra`), worst
// first, at most 40 listed.
std::string allFindings(const QevReview& review, const std::vector<SeatFinding>& extra,
                        const QevPlainExplanation::Loaded& plain, const QevReaderLexicon* lexicon);

// One finding for the user's agent: the body of the directive issued for it,
// or one composed the same way below the directive bar.
std::string forYourAgent(const QevFindingItem& finding, const QevReview& review,
                         const QevPlainExplanation::Loaded& plain, const QevReaderLexicon* lexicon);

// "path:line", the path alone, or nothing when the finding names no file.
std::optional<std::string> fileLine(const QevFindingItem& finding);

// The folder before the record path's last "/.qev/findings/", else repoRoot.
std::string readRoot(const QevReview& review);

inline void copy(const std::string& text, CopyPasteboard& pasteboard) { pasteboard.write(text); }

}  // namespace FindingCopy

}  // namespace qevkit
