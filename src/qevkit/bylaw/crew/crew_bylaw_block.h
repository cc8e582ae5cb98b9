#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qevkit/bylaw/crew/crew_seat.h"

namespace qevkit {

// The crew block written right after the bylaw block: who owns findings.
// Every line is tested before it is written; one line that is not plain text
// or carries a link, an address, a secret or a model's name stops the block.
namespace CrewBylawBlock {

inline constexpr std::string_view kBeginMarker = "<!-- BEGIN VANTOREL_CREW -->";
inline constexpr std::string_view kEndMarker = "<!-- END VANTOREL_CREW -->";

struct Refusal {
    enum class Kind { providerName, noWords, pathOrAddress, link, secret, notPlainText, notInCatalogue };
    Kind kind = Kind::notPlainText;
    std::string detail;  // providerName: the name; noWords: the key
    bool operator==(const Refusal&) const = default;
};

struct Outcome {
    struct Block {
        std::string text;
        bool operator==(const Block&) const = default;
    };
    struct Refused {
        std::string seatId;  // empty: a heading line
        Refusal refusal;
        bool operator==(const Refused&) const = default;
    };
    struct NobodyOnDuty {
        bool operator==(const NobodyOnDuty&) const = default;
    };
    std::variant<NobodyOnDuty, Refused, Block> value;
    bool operator==(const Outcome&) const = default;

    // The block's text, for a block.
    std::optional<std::string> blockText() const;
};

// The crew's words: a role's title and charter by key ("crew.role.cto.title"),
// and which seat ids are roles of the catalogue.
struct Wording {
    std::function<std::optional<std::string>(std::string_view key)> words;
    std::function<bool(std::string_view seatId)> isCatalogueRole;

    // The English table under "qev." keys; a role counts as in the
    // catalogue when the table words its charter.
    static Wording englishFloor();
};

Outcome build(const std::vector<CrewSeat>& seats, const Wording& wording, std::string_view assistant);
std::optional<Refusal> refusal(std::string_view text);
// The text with the crew region after its bylaw block replaced by `block`
// (removed when none); none when the crew markers there are unbalanced.
// Without a well-formed bylaw block the text comes back unchanged.
std::optional<std::string> placed(const std::optional<std::string>& block, std::string_view text);

}  // namespace CrewBylawBlock

}  // namespace qevkit
