#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The register of the application's texts: the standard wording, or the
// casual one (a key is first tried with "~vibe" appended).
enum class Tone { plain, vibe };

inline constexpr EnumName<Tone> kToneNames[] = {{Tone::plain, "plain"}, {Tone::vibe, "vibe"}};
constexpr std::span<const EnumName<Tone>> enumNames(Tone) { return kToneNames; }
static_assert(isNameTable(kToneNames));

namespace Tones {
inline constexpr std::array<Tone, 2> allCases = {Tone::plain, Tone::vibe};
// Appended to a key by the localisation service, never by callers.
inline constexpr std::string_view keySuffix(Tone tone) { return tone == Tone::vibe ? "~vibe" : ""; }
}  // namespace Tones

}  // namespace qevkit
