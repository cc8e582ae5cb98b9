/*
 * Decides what the first-run crew preview shows and what to save, and formats the preview's
 * monogram and counts. face looks at the crew file's reading first. An unreadable file wins over
 * everything else. A crew on disk is shown as it is until the size changes or a reroll is asked
 * for, and any other draft needs the company line. toSave compares a face against the reading it
 * is given, so it expects the same reading the face was built from. initials and counts are
 * separate text helpers for the same view.
 */
#include "qevkit/crew/preview/veruru_rizu_vized.h"

#include <memory>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace qevkit::crew::VeruruRizuVized {
namespace {

// The words of a name: runs of characters that are not white space.
std::vector<icu::UnicodeString> previewWords(const icu::UnicodeString& name) {
    std::vector<icu::UnicodeString> out;
    int32_t start = -1;
    // Steps by code point, so a surrogate pair is never split; start is -1 between words, and each
    // run of white space closes the open word. Example: "  Ada  Lovelace " gives "Ada" and
    // "Lovelace".
    for (int32_t i = 0; i < name.length();) {
        const UChar32 c = name.char32At(i);
        const int32_t next = name.moveIndex32(i, 1);
        if (u_isUWhiteSpace(c)) {
            if (start >= 0) out.emplace_back(name, start, i - start);
            start = -1;
        } else if (start < 0) {
            start = i;
        }
        i = next;
    }
    // A word that runs to the end of the name has no white space after it to close it.
    if (start >= 0) out.emplace_back(name, start, name.length() - start);
    return out;
}

// The first user-perceived character of a word.
icu::UnicodeString previewFirstCharacter(const icu::UnicodeString& word) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> graphemes(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // If the iterator cannot be made, falls back to the first code point, which can cut off a
    // combining mark that follows it.
    if (U_FAILURE(status) || !graphemes) return icu::UnicodeString(word, 0, word.moveIndex32(0, 1));
    graphemes->setText(word);
    // following(0) is the end of the first grapheme cluster; DONE comes only for an empty word,
    // and then the whole, empty word is returned.
    const int32_t end = graphemes->following(0);
    return icu::UnicodeString(word, 0, end == icu::BreakIterator::DONE ? word.length() : end);
}

}  // namespace

Face face(const CrewStore::Reading& existing, const std::optional<CrewCompanyLine>& company, CrewSize size,
          std::uint32_t rerolls) {
    const CrewNameBank& bank = CrewNameBank::standard();
    switch (existing.kind) {
        case CrewStore::Reading::Kind::unreadable: return Face::unreadable(existing.reason);
        case CrewStore::Reading::Kind::absent:
            if (!company) return Face::needsCompany();
            // With no crew on disk the draft's reroll number is just this flow's rerolls, and
            // fromDisk is false.
            return Face::drafted(RivuveRizare::draft(*company, size, rerolls, bank), false);
        case CrewStore::Reading::Kind::read: break;
    }
    const Crew& onDisk = existing.crew;
    // An unchanged size with no reroll shows the stored crew and needs no company line; its counts
    // carry only the number of seats.
    if (rerolls == 0 && size == onDisk.size)
        return Face::drafted({onDisk, {0, static_cast<int>(onDisk.seats.size()), 0, 0}, {}}, true);
    // Every path below drafts, so from here on the company line is required.
    if (!company) return Face::needsCompany();
    // A size change without a reroll resizes the stored crew and keeps its seats, so the face
    // still counts as from disk. A reroll instead drafts afresh: a file at reroll 3 plus 2 rerolls
    // drafts with 5.
    if (rerolls == 0) return Face::drafted(RivuveRizare::resize(onDisk, size, *company, bank), true);
    // Unsigned: wraps modulo 2^32.
    return Face::drafted(RivuveRizare::draft(*company, size, onDisk.reroll + rerolls, bank), false);
}

std::optional<Crew> toSave(const Face& face, const CrewStore::Reading& existing) {
    // Only a drafted face has a crew to save.
    if (face.kind != Face::Kind::drafted) return std::nullopt;
    switch (existing.kind) {
        case CrewStore::Reading::Kind::absent: return face.draft.crew;
        case CrewStore::Reading::Kind::unreadable: return std::nullopt;
        case CrewStore::Reading::Kind::read:
            // An unchanged crew is not written back, so showing the stored crew as it is saves
            // nothing.
            if (existing.crew == face.draft.crew) return std::nullopt;
            return face.draft.crew;
    }
    // Reached only for a kind value outside the listed cases.
    return std::nullopt;
}

std::string initials(std::string_view displayName) {
    const std::vector<icu::UnicodeString> words = previewWords(IcuUtf8::unicode(displayName));
    if (words.empty()) return {};
    // Only the first and last words count: "Ada King Lovelace" gives "AL".
    icu::UnicodeString out = previewFirstCharacter(words.front());
    if (words.size() >= 2) out += previewFirstCharacter(words.back());
    return UnicodeText::uppercased(IcuUtf8::utf8(out));
}

std::string counts(const L10n& l10n, const RivuveRizare::Counts& c) {
    const std::string locale = l10n.formatLocale();
    std::string out;
    const auto add = [&](int count, std::string_view key) {
        // Zero and negative counts are left out, and the separator goes only between shown parts.
        // Example: kept 3, created 0, removed 2 gives two parts joined by one middle dot.
        if (count <= 0) return;
        if (!out.empty()) out += " \u00b7 ";
        out += l10n.t(key, {{"count", L10nFormat::number(std::int64_t{count}, locale)}});
    };
    // The parts always appear in this order, whichever are shown.
    add(c.kept, "qev.oracle.draft.kept");
    add(c.created, "qev.oracle.draft.created");
    add(c.removed, "qev.oracle.draft.removed");
    add(c.failed, "qev.oracle.draft.notNamed");
    return out;
}

}  // namespace qevkit::crew::VeruruRizuVized
