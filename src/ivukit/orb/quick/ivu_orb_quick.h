#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <variant>

#include "ivukit/orb/placement/ivu_orb_placement.h"
#include "ivukit/voice/settings/ivu_settings.h"

namespace ivukit {

// The quick settings' sections, in the order they show.
enum class IvuOrbQuickGroup { appearance, placement, announces, speaking, microphone };

namespace IvuOrbQuickGroups {
inline constexpr std::array<IvuOrbQuickGroup, 5> allCases{IvuOrbQuickGroup::appearance, IvuOrbQuickGroup::placement,
                                                          IvuOrbQuickGroup::announces, IvuOrbQuickGroup::speaking,
                                                          IvuOrbQuickGroup::microphone};
std::string_view rawValue(IvuOrbQuickGroup group);
std::optional<IvuOrbQuickGroup> fromRawValue(std::string_view raw);
std::string_view titleKey(IvuOrbQuickGroup group);
}  // namespace IvuOrbQuickGroups

// One change made in the quick settings; `apply` writes it into a settings
// value and touches nothing else.
struct IvuOrbQuickChoice {
    struct Visible {
        bool value;
        bool operator==(const Visible&) const = default;
    };
    using Change = std::variant<Visible, IvuOrbSize, IvuSettings::Speak, IvuSettings::Scope, IvuMicMode>;
    Change change;

    void apply(IvuSettings& settings) const;
    bool operator==(const IvuOrbQuickChoice&) const = default;
};

namespace IvuOrbQuickWords {
// The new-reviews row's help key for the current setting and language.
std::string_view announceHelpKey(IvuSettings::Speak speak, bool speaksLanguage);
std::string_view announceKey(IvuSettings::Speak speak);
std::string_view micModeKey(IvuMicMode mode);
}  // namespace IvuOrbQuickWords

// The name under which the application is asked to show the quick
// settings; nothing sends or listens for it yet.
namespace IvuOrbQuickSettingsRequest {
inline constexpr std::string_view name = "ivu.orb.quickSettings.request";
}

}  // namespace ivukit
