#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ivukit {

// The assistant's two fixed system-wide chords: the orb chord, which opens
// the assistant at the floating orb, and the push-to-talk chord, which keeps
// the microphone open while it is held. Never read from settings.
enum class IvuChord { orb, pushToTalk };

// Modifier bits of a chord, as the desktop's key events carry them.
namespace IvuModifier {
inline constexpr std::uint32_t shift = 1u << 0;
inline constexpr std::uint32_t capsLock = 1u << 1;
inline constexpr std::uint32_t control = 1u << 2;
inline constexpr std::uint32_t alt = 1u << 3;      // the first modifier group
inline constexpr std::uint32_t numLock = 1u << 4;  // the second modifier group
inline constexpr std::uint32_t scrollLock = 1u << 7;
inline constexpr std::uint32_t super = 1u << 6;
// Lock keys never decide whether a chord was pressed.
inline constexpr std::uint32_t locks = capsLock | numLock | scrollLock;
}  // namespace IvuModifier

// A chord as keys: one key by its keysym (layout-independent name of the
// key, such as `k` or `space`) and the modifiers held with it.
struct IvuChordKeys {
    std::uint32_t keysym = 0;
    std::uint32_t modifiers = 0;
    bool operator==(const IvuChordKeys&) const = default;

    // "Ctrl+Alt+K", "Alt+Space": modifiers (Ctrl, Control, Alt, Shift,
    // Super), one key last (a letter, a digit or Space), case ignored. None
    // for anything else.
    static std::optional<IvuChordKeys> parse(std::string_view text);
    // The chord pressed with the event's key and modifier state, whatever
    // lock keys are on.
    bool matches(std::uint32_t keysym, std::uint32_t state) const;
    std::string text() const;
};

namespace IvuChords {
inline constexpr std::array<IvuChord, 2> allCases{IvuChord::orb, IvuChord::pushToTalk};
// "IVU!", first character in the most significant byte: every hot key of the
// application carries it.
inline constexpr std::uint32_t signature =
    (std::uint32_t{'I'} << 24) | (std::uint32_t{'V'} << 16) | (std::uint32_t{'U'} << 8) | std::uint32_t{'!'};
// Ctrl+Alt+K and Alt+Space.
IvuChordKeys keys(IvuChord chord);
// 1 for the orb, 2 for push-to-talk.
std::uint32_t number(IvuChord chord);
std::optional<IvuChord> ofNumber(std::uint32_t number);
}  // namespace IvuChords

}  // namespace ivukit
