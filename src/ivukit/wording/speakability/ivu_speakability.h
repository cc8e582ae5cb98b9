#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ivukit {

// The account's short and full name, as the system reports them.
struct IvuAccountNames {
    std::string userName;
    std::string fullName;
    // The current account's names (pw_name and the first field of pw_gecos);
    // empty when the system has no entry.
    static IvuAccountNames current();
};

// What the assistant may say aloud: no secrets, paths, home shorthand,
// e-mail or host shapes, addresses, file names, the review product's name
// or the user's own names.
namespace IvuSpeakability {

inline constexpr std::size_t maxWords = 16;

// The text made fit to speak, or none: a secret drops the whole text; other
// unspeakable words are dropped and at most 16 words kept.
std::optional<std::string> speakable(std::string_view text, std::string_view userName, std::string_view fullName);
// Whether the text may be spoken unchanged.
bool isSpeakableProse(std::string_view text, std::string_view userName, std::string_view fullName);
bool looksSecret(std::string_view text);
bool unspeakable(std::string_view word);
// The lane's name as it may be spoken, else "another lane" in the user's language.
std::string laneName(std::string_view raw);

using Gate = std::function<std::optional<std::string>(std::string_view)>;
// `speakable` with the names `names` gives at the moment of each call; by
// default the current account's.
Gate gate(std::function<IvuAccountNames()> names = IvuAccountNames::current);

}  // namespace IvuSpeakability

}  // namespace ivukit
