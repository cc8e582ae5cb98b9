#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"
#include "qevkit/foundation/design/color_token.h"

namespace qevkit {

class Defaults;

// Light, dark or the system's appearance; stored in the user defaults.
enum class AppearanceChoice { system, light, dark };

inline constexpr EnumName<AppearanceChoice> kAppearanceChoiceNames[] = {
    {AppearanceChoice::system, "system"},
    {AppearanceChoice::light, "light"},
    {AppearanceChoice::dark, "dark"},
};
constexpr std::span<const EnumName<AppearanceChoice>> enumNames(AppearanceChoice) { return kAppearanceChoiceNames; }
static_assert(isNameTable(kAppearanceChoiceNames));

// The appearance the application forces on its windows.
enum class ForcedAppearance { light, dark };

namespace AppearanceSetting {

inline constexpr const char* key = "appearance";
inline constexpr std::array<AppearanceChoice, 3> allCases = {AppearanceChoice::system, AppearanceChoice::light,
                                                             AppearanceChoice::dark};

// Only "light" and "dark" are stored; anything else reads as the system's.
AppearanceChoice read(const Defaults& defaults);
// `system` removes the stored value.
void write(AppearanceChoice choice, Defaults& defaults);
// None means: follow the system.
std::optional<ForcedAppearance> appearance(AppearanceChoice choice);
// The appearance the kit is told to force, from a choice or the stored one;
// none means: follow the desktop.
std::optional<Appearance> forcedAppearance(AppearanceChoice choice);
std::optional<Appearance> forcedAppearance(const Defaults& defaults);
std::string label(AppearanceChoice choice);

}  // namespace AppearanceSetting

}  // namespace qevkit
