#pragma once
#include <string>

namespace qevkit {

struct QevReview;

// Every finding of a review worded for a coding agent (the review card's
// "Copy all findings"), with the plain explanations of its record when the
// record lies in a findings folder and the installed reader lexicon.
std::string allFindingsText(const QevReview& review);

}  // namespace qevkit
