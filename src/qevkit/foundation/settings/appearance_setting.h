#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qevkit {

class Defaults;

// Light, dark or the system's appearance; stored in the user defaults.
enum class AppearanceChoice { system, light, dark };

// The appearance the application forces on its windows.
enum class ForcedAppearance { light, dark };

namespace AppearanceSetting {

inline constexpr const char* key = "appearance";
inline constexpr std::array<AppearanceChoice, 3> allCases = {AppearanceChoice::system, AppearanceChoice::light,
                                                             AppearanceChoice::dark};

// "system", "light", "dark".
std::string_view rawValue(AppearanceChoice choice);
// Only "light" and "dark" are stored; anything else reads as the system's.
AppearanceChoice read(const Defaults& defaults);
// `system` removes the stored value.
void write(AppearanceChoice choice, Defaults& defaults);
// None means: follow the system.
std::optional<ForcedAppearance> appearance(AppearanceChoice choice);
std::string label(AppearanceChoice choice);

}  // namespace AppearanceSetting

}  // namespace qevkit
