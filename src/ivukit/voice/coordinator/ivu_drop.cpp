/*
 * Decides whether a drop is said at once: an explicitly unreviewed one, or one with no severity or
 * only whitespace, always speaks; otherwise its trimmed, upper-cased severity must be outside the
 * below-high list.
 */
#include "ivukit/voice/coordinator/ivu_drop.h"

#include <algorithm>

namespace ivukit {

bool IvuDrop::speaksNow() const {
    // An unset reviewed flag is not false, so it falls through to the severity test.
    if (reviewed == false || !severity) return true;
    const std::string_view spaces = " \t\n\r\v\f";
    const std::size_t first = severity->find_first_not_of(spaces);
    if (first == std::string::npos) return true;
    const std::size_t last = severity->find_last_not_of(spaces);
    std::string word = severity->substr(first, last - first + 1);
    std::ranges::transform(word, word.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // " med " becomes "MED" and stays quiet, while an unlisted "CRITICAL" speaks.
    return std::ranges::find(belowHighSeverities, word) == belowHighSeverities.end();
}

}  // namespace ivukit
