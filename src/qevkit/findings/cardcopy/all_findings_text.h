#pragma once
#include <string>

#include "qevkit/review/plain/qev_plain_sidecar.h"

namespace qevkit {

struct QevReview;

// The plain explanations of a review record at `recordPath`, read from the
// project it lies in when it lies in a findings folder; none otherwise.
// What every copy of the record's findings for an agent carries.
QevPlainExplanation::Loaded recordPlainExplanation(const std::string& recordPath);

// Every finding of a review worded for a coding agent (the review card's
// "Copy all findings"), with the record's plain explanations and the
// installed reader lexicon.
std::string allFindingsText(const QevReview& review);

}  // namespace qevkit
