#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/crew/model/crew.h"

namespace qevkit::crew {

// The brief written for one seat. For now the rules it shares with the board
// and the wording: whom a seat reports to, and the word tests that keep
// addresses and paths out of the free text a brief quotes.
struct ZiziveRevor {
    // The seat a seat reports to: its named supervisor when the crew holds it,
    // else the nearest seat up the catalogue's chain; none for the chief of
    // staff or when no seat can be found.
    static std::optional<CrewSeat> effectiveSupervisor(const CrewSeat& seat, const Crew& crew);

    // The text with secrets, e-mail addresses, links and path-shaped words
    // replaced by marks; bare domain names stay.
    static std::string withheld(std::string_view text);
    static bool isEmailShaped(std::string_view word);
    static bool isPathShaped(std::string_view word);
};

}  // namespace qevkit::crew
