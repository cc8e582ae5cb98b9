/*
 * Joins a finding's four identity fields into one id and picks the title shown for a language.
 */
#include "qevkit/review/records/qev_finding_item.h"

namespace qevkit {

std::string QevFindingItem::id() const {
    std::string out = severity;
    out += '-';
    out += title;
    out += '-';
    out += file.value_or("");
    out += '-';
    out += std::to_string(line.value_or(0));
    return out;
}

const std::string& QevFindingItem::displayTitle(std::string_view localeId) const {
    if (readerTitle && readerLanguage && *readerLanguage == localeId) return *readerTitle;
    return title;
}

}  // namespace qevkit
