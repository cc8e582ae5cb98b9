#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ivukit {

// The pace of a typed-out answer: each line takes 9 ms a character, never
// less than 0.24 s nor more than 0.9 s, shown in 6 to 48 even steps.
namespace IvuReveal {

struct Timing {
    double seconds = 0;
    int steps = 0;
    bool operator==(const Timing&) const = default;
};

struct Display {
    std::string text;
    bool caret = false;
    bool operator==(const Display&) const = default;
};

struct Current {
    int index = 0;
    double elapsed = 0;
};

inline constexpr double secondsPerCharacter = 0.009;
inline constexpr double minSeconds = 0.24;
inline constexpr double maxSeconds = 0.9;
inline constexpr int charactersPerStep = 6;
inline constexpr int minSteps = 6;
inline constexpr int maxSteps = 48;

// User-perceived characters.
std::size_t characterCount(std::string_view line);
Timing timing(std::string_view line);
int visibleCount(std::string_view line, double elapsed);
// The first `visibleCount` characters.
std::string shown(std::string_view line, double elapsed);
// The first `revealed` lines whole, then the part of the current one typed so
// far, run together with single spaces; the caret while a line types or the
// answer is still arriving.
Display display(const std::vector<std::string>& lines, int revealed, std::optional<Current> current, bool finished);

}  // namespace IvuReveal

}  // namespace ivukit
