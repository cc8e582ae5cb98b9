/*
 * Draws deterministic names for a crew's seats and assembles crews at a given size. assemble keeps
 * the seats whose ids fit the new size and reserves their names in a NameLedger. It then asks the
 * ledger's pick for each missing role, seeded from the company key and the reroll number. The
 * ledger rejects a new name whose folded first name, full name or any last-name word is already in
 * use. foldedName and companyKey normalize text so that case, accents, width and spacing don't
 * change the results.
 */
#include "qevkit/crew/drafting/rivuve_rizare.h"

#include <map>
#include <set>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::crew::RivuveRizare {
namespace {

// Splits on runs of White_Space and joins the pieces with one space.
std::string draftingWordsJoined(const icu::UnicodeString& text) {
    icu::UnicodeString out;
    bool pendingSpace = false;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        // Leading runs are dropped because a space only becomes pending once out has content.
        // Trailing runs are dropped because the space is only written before a following
        // character. So "  a \t b " gives "a b".
        if (u_isUWhiteSpace(c)) {
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace) out.append(u' ');
        pendingSpace = false;
        out.append(c);
    }
    return IcuUtf8::utf8(out);
}

std::vector<std::string> draftingSplitOnSpace(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        // Only the ASCII space splits. Empty pieces from repeated spaces are dropped, and the
        // clear after the move leaves word empty in a known state.
        if (c == ' ') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// The names used within one drafting: first names, full names and the
// words of last names, all folded.
class NameLedger {
public:
    void reserve(const std::string& displayName) {
        const std::string folded = foldedName(displayName);
        fullNames_.insert(folded);
        const auto words = draftingSplitOnSpace(folded);
        // The first word goes into the first names and every later word into the last-name words;
        // for example, "x y z" adds "x" as a first name and "y" and "z" as last words.
        for (std::size_t i = 0; i < words.size(); ++i) (i == 0 ? firstNames_ : lastWords_).insert(words[i]);
    }

    // Returns the unfolded "first last" and records nothing when the name is rejected.
    std::optional<std::string> take(const std::string& first, const std::string& last) {
        std::string full = first + " " + last;
        const std::string foldedFirst = foldedName(first);
        const std::string foldedFull = foldedName(full);
        const auto lastWords = draftingSplitOnSpace(foldedName(last));
        if (firstNames_.contains(foldedFirst) || fullNames_.contains(foldedFull)) return std::nullopt;
        for (const auto& w : lastWords)
            if (lastWords_.contains(w)) return std::nullopt;
        firstNames_.insert(foldedFirst);
        fullNames_.insert(foldedFull);
        lastWords_.insert(lastWords.begin(), lastWords.end());
        return full;
    }

    std::optional<std::string> pick(CompanyRole role, std::uint32_t seedValue, const CrewNameBank& bank) {
        const auto& firsts = bank.firstNames;
        const auto& lasts = bank.lastNames;
        if (firsts.empty() || lasts.empty()) return std::nullopt;
        // The seed fills the high 32 bits and the role's hash the low 32, so each role gets its
        // own sequence under one seed. Each draw advances the state and mixes it, so the same
        // inputs always draw the same names.
        std::uint64_t state = (std::uint64_t{seedValue} << 32) | fnv1a32(rawValue(role));
        auto draw = [&state] {
            state += 0x9E3779B97F4A7C15ULL;
            std::uint64_t z = state;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            return z ^ (z >> 31);
        };
        // Tries up to 32 random pairs first. It then scans every first-last pair in first-major
        // order, starting at a random index and wrapping, so a free pair is found whenever one
        // exists. For example, index 5 with 3 last names gives first 1 and last 2.
        for (int attempt = 0; attempt < 32; ++attempt) {
            const std::uint64_t fi = draw() % firsts.size();
            const std::uint64_t li = draw() % lasts.size();
            if (auto name = take(firsts[fi], lasts[li])) return name;
        }
        const std::uint64_t total = std::uint64_t{firsts.size()} * lasts.size();
        const std::uint64_t start = draw() % total;
        for (std::uint64_t k = 0; k < total; ++k) {
            const std::uint64_t index = (start + k) % total;
            if (auto name = take(firsts[index / lasts.size()], lasts[index % lasts.size()])) return name;
        }
        return std::nullopt;
    }

private:
    std::set<std::string> firstNames_;
    std::set<std::string> fullNames_;
    std::set<std::string> lastWords_;
};

}  // namespace

std::uint32_t fnv1a32(std::string_view text) {
    // FNV-1a over the bytes: each byte is xored in, then the hash is multiplied, wrapping modulo
    // 2^32.
    std::uint32_t hash = 0x811C9DC5u;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

std::string companyKey(std::string_view companyName) {
    // "Acme  Labs" and "acme labs" give the same key, and so the same seed.
    const std::string joined = draftingWordsJoined(IcuUtf8::unicode(UnicodeText::nfc(companyName)));
    return UnicodeText::lowercased(joined);
}

std::uint32_t seed(std::string_view companyName, std::uint32_t reroll) {
    return reroll ^ fnv1a32(companyKey(companyName));
}

std::string foldedName(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    icu::UnicodeString text = IcuUtf8::unicode(name);
    // If the NFKD instance can't be had, the text is folded without decomposition. NFKD splits
    // accented letters into a base letter and combining marks, so dropping the non-spacing marks
    // turns "José" into "Jose" before case folding.
    if (U_SUCCESS(status)) text = nfkd->normalize(text, status);
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) != U_NON_SPACING_MARK) stripped.append(c);
    }
    stripped.foldCase();
    return draftingWordsJoined(stripped);
}

Draft assemble(CrewSize size, std::uint32_t reroll, std::string_view companyName, const std::vector<CrewSeat>& keeping,
               const CrewNameBank& bank) {
    const auto roles = CrewCatalogue::composition(size);
    std::set<std::string_view> roleIds;
    for (CompanyRole r : roles) roleIds.insert(rawValue(r));
    std::map<std::string, const CrewSeat*> kept;
    for (const CrewSeat& s : keeping)
        if (roleIds.contains(s.seatId)) kept.emplace(s.seatId, &s);
    Draft out;
    out.crew.size = size;
    out.crew.reroll = reroll;
    // kept is keyed by seat id, so a duplicate id in keeping counts once as kept and its other
    // copies as removed. Seats whose role is outside the new size also count as removed.
    out.counts.kept = static_cast<int>(kept.size());
    out.counts.removed = static_cast<int>(keeping.size()) - out.counts.kept;
    NameLedger ledger;
    // All kept names are reserved before any pick, so new names avoid every kept name whatever the
    // role order. The kept names are not checked against each other.
    for (CompanyRole r : roles)
        if (auto it = kept.find(std::string(rawValue(r))); it != kept.end()) ledger.reserve(it->second->displayName);
    const std::uint32_t nameSeed = seed(companyName, reroll);
    for (CompanyRole r : roles) {
        if (auto it = kept.find(std::string(rawValue(r))); it != kept.end()) {
            out.crew.seats.push_back(*it->second);
            continue;
        }
        const auto row = CrewCatalogue::row(r);
        std::optional<std::string> name;
        // A role with no catalogue row, or with no free name left, is listed as failed and gets no
        // seat, so the crew can hold fewer seats than its size.
        if (row) name = ledger.pick(r, nameSeed, bank);
        if (!name) {
            out.failedRoles.push_back(r);
            ++out.counts.failed;
            continue;
        }
        out.crew.seats.push_back(CrewSeat::make(r, std::move(*name), row->department, row->reportsTo));
        ++out.counts.created;
    }
    return out;
}

Draft draft(const CrewCompanyLine& company, CrewSize size, std::uint32_t reroll, const CrewNameBank& bank) {
    return assemble(size, reroll, company.name, {}, bank);
}

// Uses the crew's own reroll number, so names for any new roles come from the same seed as the
// original draft.
Draft resize(const Crew& crew, CrewSize size, const CrewCompanyLine& company, const CrewNameBank& bank) {
    return assemble(size, crew.reroll, company.name, crew.seats, bank);
}

}  // namespace qevkit::crew::RivuveRizare
