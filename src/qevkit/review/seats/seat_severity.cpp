/*
 * Holds the two severity rules the seat screens sort and filter by: ranking a severity word
 * against the shared ladder, and matching it against a typed filter.
 */
#include "qevkit/review/seats/seat_severity.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/records/qev_severity_ladder.h"

namespace qevkit::SeatSeverity {

int rank(std::string_view severity) {
    if (UnicodeText::trimmed(severity).empty()) return -1;
    return QevSeverityLadder::knownRank(severity).value_or(4);
}

bool matches(std::string_view severity, std::string_view filter) {
    // "  med " becomes "MED" and matches "medium"; an empty filter lets every severity through.
    const std::string wanted = UnicodeText::uppercased(UnicodeText::trimmedBlanks(filter));
    if (wanted.empty()) return true;
    const std::string word = UnicodeText::uppercased(severity);
    return word == wanted || (wanted == "MED" && word == "MEDIUM");
}

}  // namespace qevkit::SeatSeverity
