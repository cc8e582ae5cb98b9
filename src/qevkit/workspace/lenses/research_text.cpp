/*
 * Text rules shared by the research controllers: trimming and cutting names and queries, comparing
 * them canonically, and making upper-case random ids.
 */
#include "qevkit/workspace/lenses/research_text.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/files/random_uuid.h"
#include "qevkit/history/records/user_characters.h"

namespace qevkit::ResearchText {

std::string normalized(std::string_view text, std::size_t limit) {
    // Trimming comes before the cut, so leading space does not use up the limit.
    return history::UserCharacters::prefix(UnicodeText::trimmed(text), limit);
}

bool same(std::string_view a, std::string_view b) { return UnicodeText::canonicalCompare(a, b) == 0; }

std::optional<std::string> newIdentifier() {
    auto uuid = randomUuidString();
    if (!uuid) return std::nullopt;
    return UnicodeText::uppercased(*uuid);
}

}  // namespace qevkit::ResearchText
