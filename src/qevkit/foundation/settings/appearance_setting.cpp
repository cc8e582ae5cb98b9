#include "qevkit/foundation/settings/appearance_setting.h"

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::AppearanceSetting {

AppearanceChoice read(const Defaults& defaults) {
    const std::optional<std::string> stored = defaults.string(key);
    if (stored == "light") return AppearanceChoice::light;
    if (stored == "dark") return AppearanceChoice::dark;
    return AppearanceChoice::system;
}

void write(AppearanceChoice choice, Defaults& defaults) {
    if (choice == AppearanceChoice::system) {
        defaults.remove(key);
    } else {
        defaults.set(key, std::string(rawValue(choice)));
    }
}

std::optional<ForcedAppearance> appearance(AppearanceChoice choice) {
    switch (choice) {
        case AppearanceChoice::light: return ForcedAppearance::light;
        case AppearanceChoice::dark: return ForcedAppearance::dark;
        case AppearanceChoice::system: break;
    }
    return std::nullopt;
}

std::optional<Appearance> forcedAppearance(AppearanceChoice choice) {
    const auto forced = appearance(choice);
    if (!forced) return std::nullopt;
    return *forced == ForcedAppearance::dark ? Appearance::dark : Appearance::light;
}

std::optional<Appearance> forcedAppearance(const Defaults& defaults) { return forcedAppearance(read(defaults)); }

std::string label(AppearanceChoice choice) {
    switch (choice) {
        case AppearanceChoice::light: return L10n::shared().t("qev.settings.appearance.light");
        case AppearanceChoice::dark: return L10n::shared().t("qev.settings.appearance.dark");
        case AppearanceChoice::system: break;
    }
    return L10n::shared().t("qev.settings.appearance.system");
}

}  // namespace qevkit::AppearanceSetting
