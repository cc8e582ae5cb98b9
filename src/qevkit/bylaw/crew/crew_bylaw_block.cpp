/*
 * Builds the crew block that lists who owns review findings, and places it right after the bylaw
 * block in an agent file. `build` fills the heading template and writes one line per seat from
 * `Wording`, passing every line through `refusal` and stopping at the first line refused. `placed`
 * then swaps the crew region after the first bylaw block for the built text, or removes that
 * region when there is no block.
 */
#include "qevkit/bylaw/crew/crew_bylaw_block.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>

#include "qevkit/bylaw/compose/bylaw_compose.h"
#include "qevkit/foundation/core/icu_utf8.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"
#include "qevkit/foundation/redaction/link_detector.h"
#include "qevkit/providers/honesty/ivu_honesty_gate.h"

namespace qevkit::CrewBylawBlock {

namespace {

// `build` replaces `{{assistant}}` with the assistant's name, and the filled heading lines are
// tested the same way as seat lines.
constexpr std::array<std::string_view, 6> kHeadingTemplate{
    "## Your Crew",
    "",
    "Every finding from the independent Review panel has one Owner: a seat below. A seat owns findings; it never acts,",
    "and it did not review the code. A finding no seat here owns is on the desk of {{assistant}}, the chief of staff. "
    "Refreshed",
    "each time Vantorel installs the bylaw.",
    "",
};

// Provider names beyond the assistant's model list that no crew line may carry.
constexpr std::array<std::string_view, 9> kExtraProviderNames{"google",   "cohere", "groq", "deepl", "libretranslate",
                                                              "moonshot", "kimi",   "xai",  "grok"};

// Covers the bidirectional embeddings and overrides (U+202A to U+202E), the isolates (U+2066 to
// U+2069) and the line and paragraph separators, which can reorder or split text without showing.
bool crewIsInvisibleBreaker(UChar32 c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

std::string crewReplacedAssistant(std::string_view line, std::string_view assistant) {
    std::string out(line);
    constexpr std::string_view kPlaceholder = "{{assistant}}";
    std::size_t at = 0;
    while ((at = out.find(kPlaceholder, at)) != std::string::npos) {
        out.replace(at, kPlaceholder.size(), assistant);
        // Skipping past the inserted name stops a name that itself contains the placeholder from
        // being replaced again without end.
        at += assistant.size();
    }
    return out;
}

std::string_view crewTrimmedSpacesAndTabs(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool crewIsSpaceAt(std::string_view text, std::size_t at) {
    // White space as the placement skips it: ASCII blanks and line breaks.
    const char c = text[at];
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::optional<std::string> Outcome::blockText() const {
    if (const Block* block = std::get_if<Block>(&value)) return block->text;
    return std::nullopt;
}

Wording Wording::englishFloor() {
    Wording wording;
    wording.words = [](std::string_view key) -> std::optional<std::string> {
        const auto& table = EnglishFloor::table();
        auto it = table.find("qev." + std::string(key));
        if (it == table.end()) return std::nullopt;
        return it->second;
    };
    // Matches `build`, which asks `words` for the same charter key without the "qev." prefix, so
    // any role that passes this test has a charter to show.
    wording.isCatalogueRole = [](std::string_view seatId) {
        if (seatId.empty()) return false;
        return EnglishFloor::table().contains("qev.crew.role." + std::string(seatId) + ".charter");
    };
    return wording;
}

std::optional<Refusal> refusal(std::string_view text) {
    const icu::UnicodeString unicodeText = IcuUtf8::unicode(text);
    for (int32_t i = 0; i < unicodeText.length();) {
        const UChar32 c = unicodeText.char32At(i);
        if (u_charType(c) == U_CONTROL_CHAR || crewIsInvisibleBreaker(c))
            return Refusal{Refusal::Kind::notPlainText, {}};
        i += U16_LENGTH(c);
    }
    // HTML comment delimiters are refused, so no line can open or close a comment such as a
    // marker.
    if (text.find("<!--") != std::string_view::npos || text.find("-->") != std::string_view::npos)
        return Refusal{Refusal::Kind::notPlainText, {}};
    if (text.find('@') != std::string_view::npos || IvuHonestyGate::pathOrAddress(text))
        return Refusal{Refusal::Kind::pathOrAddress, {}};
    const LinkDetector* links = LinkDetector::shared();
    // Without a shared link detector, every line is refused as a link.
    if (!links || links->foundIn(text)) return Refusal{Refusal::Kind::link, {}};
    // The checks run in a fixed order and the first hit wins; for a provider name, the matched
    // name becomes the refusal's detail.
    for (std::string_view name : IvuHonestyGate::modelNames())
        if (IvuHonestyGate::containsModelName(text, name, std::nullopt))
            return Refusal{Refusal::Kind::providerName, std::string(name)};
    for (std::string_view name : kExtraProviderNames)
        if (IvuHonestyGate::containsModelName(text, name, std::nullopt))
            return Refusal{Refusal::Kind::providerName, std::string(name)};
    // A line that the secret redactor would change in any way is taken to carry a secret.
    if (IvuRedaction::redactSecrets(text) != text) return Refusal{Refusal::Kind::secret, {}};
    return std::nullopt;
}

Outcome build(const std::vector<CrewSeat>& seats, const Wording& wording, std::string_view assistant) {
    if (seats.empty()) return {Outcome::NobodyOnDuty{}};
    std::vector<std::string> lines{std::string(kBeginMarker)};
    for (std::string_view templateLine : kHeadingTemplate) {
        std::string line = crewReplacedAssistant(templateLine, assistant);
        // A refused heading line, for instance one where the assistant's name holds a link, stops
        // the whole block.
        if (auto refused = refusal(line)) return {Outcome::Refused{{}, *refused}};
        lines.push_back(std::move(line));
    }
    for (const CrewSeat& seat : seats) {
        auto refuse = [&seat](Refusal r) { return Outcome{Outcome::Refused{seat.seatId, std::move(r)}}; };
        if (!wording.isCatalogueRole || !wording.isCatalogueRole(seat.seatId))
            return refuse({Refusal::Kind::notInCatalogue, {}});
        // `seat.title` is itself a key into the words. Once this check passes, `words` is known to
        // be set, and the charter lookup below relies on that.
        const std::optional<std::string> title = wording.words ? wording.words(seat.title) : std::nullopt;
        if (!title) return refuse({Refusal::Kind::noWords, seat.title});
        const std::string charterKey = "crew.role." + seat.seatId + ".charter";
        const std::optional<std::string> charter = wording.words(charterKey);
        if (!charter) return refuse({Refusal::Kind::noWords, charterKey});
        const std::string_view name = crewTrimmedSpacesAndTabs(seat.displayName);
        // A name made only of spaces or tabs, or an empty title or charter, is refused as not
        // plain text.
        if (name.empty() || title->empty() || charter->empty()) return refuse({Refusal::Kind::notPlainText, {}});
        std::string line = "- " + std::string(name) + " \u00B7 " + *title + " \u00B7 " + *charter;
        if (auto refused = refusal(line)) return refuse(*refused);
        lines.push_back(std::move(line));
    }
    lines.emplace_back(kEndMarker);
    std::string text;
    // Lines are joined by single newlines with no trailing newline, so the text runs exactly from
    // the BEGIN marker to the END marker.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return {Outcome::Block{std::move(text)}};
}

std::optional<std::string> placed(const std::optional<std::string>& block, std::string_view text) {
    // No well-formed bylaw block (a marker missing, or END before BEGIN):
    // nothing is placed and a crew block elsewhere is left alone.
    const auto span = BylawService::firstBlock(text);
    if (!span) return std::string(text);
    std::size_t regionEnd = span->end;
    std::size_t at = span->end;
    // Every crew block that follows the bylaw block, separated from it only by white space, joins
    // the region to be replaced, so repeated crew blocks collapse into one.
    while (true) {
        while (at < text.size() && crewIsSpaceAt(text, at)) ++at;
        if (text.substr(at, kBeginMarker.size()) != kBeginMarker) break;
        const std::size_t afterBegin = at + kBeginMarker.size();
        const std::size_t end = text.find(kEndMarker, afterBegin);
        // An unclosed crew BEGIN, or a second BEGIN before its END, makes the whole placement
        // fail.
        if (end == std::string_view::npos) return std::nullopt;
        const std::size_t nextBegin = text.find(kBeginMarker, afterBegin);
        if (nextBegin != std::string_view::npos && nextBegin < end) return std::nullopt;
        regionEnd = end + kEndMarker.size();
        at = regionEnd;
    }
    std::string out;
    out.reserve(text.size() + (block ? block->size() + 2 : 0));
    // Example: the bylaw block ends at 100 and a crew block spans 102 to 180 after two newlines.
    // The output keeps bytes 0 to 100, adds a blank line and the new block, then resumes at 180.
    // With no crew block, `regionEnd` stays at 100, so the white space after the bylaw block is
    // kept.
    out.append(text.substr(0, span->end));
    if (block) {
        out += "\n\n";
        out += *block;
    }
    out.append(text.substr(regionEnd));
    return out;
}

}  // namespace qevkit::CrewBylawBlock
