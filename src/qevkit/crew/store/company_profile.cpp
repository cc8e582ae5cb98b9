/*
 * Derives the company line that drafting needs from a profile, and checks the profile's fields
 * against their limits.
 */
#include "qevkit/crew/store/company_profile.h"

#include "qevkit/crew/store/crew_name_rules.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::crew {

std::optional<CrewCompanyLine> CompanyProfile::crewCompanyLine() const {
    // Both texts are trimmed before the blank check, so a name of only spaces counts as missing;
    // drafting gets the trimmed texts.
    if (!companyName || !whatYouBuild) return std::nullopt;
    const std::string name(UnicodeText::trimmed(*companyName));
    const std::string line(UnicodeText::trimmed(*whatYouBuild));
    if (name.empty() || line.empty()) return std::nullopt;
    return CrewCompanyLine{name, line};
}

std::optional<std::string> CompanyProfile::violation() const {
    using CrewNameRules::characterCount;
    // Fields are checked in this fixed order, and only the first one over its limit is named; a
    // value exactly at its limit passes.
    if (ownerName && characterCount(*ownerName) > kMaxName) return "ownerName";
    if (companyName && characterCount(*companyName) > kMaxCompany) return "companyName";
    if (whatYouBuild && characterCount(*whatYouBuild) > kMaxLine) return "whatYouBuild";
    if (stack) {
        if (stack->size() > kMaxStack) return "stack";
        for (const auto& item : *stack)
            if (characterCount(item) > kMaxStackItem) return "stack";
    }
    // A size is rejected when crewSizeOf maps it to no crew size.
    if (requestedCrewSize && !crewSizeOf(*requestedCrewSize)) return "requestedCrewSize";
    return std::nullopt;
}

}  // namespace qevkit::crew
