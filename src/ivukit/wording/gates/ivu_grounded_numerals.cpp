/*
 * Checks a line's numbers against the fact sheet's grounded numerals plus caller-given tokens, by
 * joining them all into one space-separated text that the numeral matcher reads as grounds.
 */
#include "ivukit/wording/gates/ivu_grounded_numerals.h"

#include "ivukit/wording/words/ivu_numerals.h"

namespace ivukit::IvuGroundedNumerals {

std::vector<std::string> ungrounded(std::string_view line, const IvuFactSheet& facts,
                                    const std::set<std::string>& also) {
    // The set drops duplicate tokens and orders them before the join.
    std::set<std::string> tokens = facts.groundedNumerals();
    tokens.insert(also.begin(), also.end());
    std::string grounds;
    for (const std::string& token : tokens) {
        if (!grounds.empty()) grounds += ' ';
        grounds += token;
    }
    return IvuNumerals::ungrounded(line, grounds);
}

bool isGrounded(std::string_view line, const IvuFactSheet& facts, const std::set<std::string>& also) {
    return ungrounded(line, facts, also).empty();
}

}  // namespace ivukit::IvuGroundedNumerals
