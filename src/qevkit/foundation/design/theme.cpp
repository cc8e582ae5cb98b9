/*
 * Maps agent-surface and transcript-role names to colour tokens and turns the age of a time point
 * into a short string. All three are pure functions over the Theme palette.
 */
#include "qevkit/foundation/design/theme.h"

#include <chrono>
#include <cstdint>

#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit {

ColorToken Theme::surfaceColor(std::string_view name) {
    // Matching is exact after lower-casing, so "CODEX" matches but " codex" or "codex-cli" falls
    // through to the secondary label colour.
    const std::string key = UnicodeText::lowercased(name);
    if (key == "claude code" || key == "claude") return signal;
    if (key == "grok") return ColorToken::adaptive(0x1A7FBF, 0x5BB8F5);
    if (key == "codex") return ColorToken::adaptive(0x6B4FBB, 0xA78BFA);
    if (key == "cursor") return ColorToken::adaptive(0x0F766E, 0x2DD4BF);
    if (key == "opencode") return ColorToken::adaptive(0xB45309, 0xFBBF24);
    if (key == "ollama") return ColorToken::adaptive(0x374151, 0x9CA3AF);
    if (key == "gemini") return ColorToken::adaptive(0x1D4ED8, 0x60A5FA);
    return SystemColor::secondaryLabel;
}

ColorToken Theme::roleColor(std::string_view role) {
    const std::string key = UnicodeText::lowercased(role);
    if (key == "assistant") return SystemColor::blue;
    // A user turn shares the signal colour with the two names at the top of surfaceColor.
    if (key == "user") return signal;
    if (key == "commit") return beacon;
    if (key == "handoff") return SystemColor::purple;
    return SystemColor::secondaryLabel;
}

std::string Theme::relative(TimePoint date, TimePoint now) {
    // Whole seconds, the fraction dropped toward zero. The difference is
    // taken in 128 bits so that even the extreme time points cannot overflow.
    using Period = TimePoint::duration::period;
    const __int128 ticks = static_cast<__int128>(now.time_since_epoch().count()) - date.time_since_epoch().count();
    // With nanosecond ticks, a gap of 90,500,000,000 ticks gives 90 seconds, and 90 / 60 prints
    // "1m".
    const __int128 seconds = ticks * Period::num / Period::den;
    constexpr __int128 kCap = INT64_MAX;
    const std::int64_t s = static_cast<std::int64_t>(seconds > kCap ? kCap : seconds < -kCap ? -kCap : seconds);
    // A date in the future gives a negative count and so reads "now", as do the first four whole
    // seconds.
    if (s < 5) return "now";
    if (s <= 59) return std::to_string(s) + "s";
    if (s <= 3'599) return std::to_string(s / 60) + "m";
    if (s <= 86'399) return std::to_string(s / 3'600) + "h";
    return std::to_string(s / 86'400) + "d";
}

}  // namespace qevkit
