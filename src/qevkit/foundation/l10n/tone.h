#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace qevkit {

// The register of the application's texts: the standard wording, or the
// casual one (a key is first tried with "~vibe" appended).
enum class Tone { plain, vibe };

namespace Tones {
inline constexpr std::array<Tone, 2> allCases = {Tone::plain, Tone::vibe};

inline constexpr std::string_view rawValue(Tone tone) { return tone == Tone::vibe ? "vibe" : "plain"; }
// Exactly "plain" or "vibe".
inline constexpr std::optional<Tone> fromRaw(std::string_view raw) {
    if (raw == "plain") return Tone::plain;
    if (raw == "vibe") return Tone::vibe;
    return std::nullopt;
}
// Appended to a key by the localisation service, never by callers.
inline constexpr std::string_view keySuffix(Tone tone) { return tone == Tone::vibe ? "~vibe" : ""; }
}  // namespace Tones

}  // namespace qevkit
