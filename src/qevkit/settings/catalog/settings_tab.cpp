/*
 * Maps each settings tab to its raw name and button symbol through one table, and builds its title
 * and lead text keys from the raw name. The lookup indexes the table by the enum's value, so the
 * rows must stay in the same order as SettingsTab's cases.
 */
#include "qevkit/settings/catalog/settings_tab.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::SettingsTabs {

namespace {

struct SettingsTabRowEntry {
    SettingsTab tab;
    std::string_view raw;
    std::string_view symbol;
};

constexpr SettingsTabRowEntry kSettingsTabRows[] = {
    {SettingsTab::profile, "profile", "person.crop.circle"},
    {SettingsTab::general, "general", "gearshape"},
    {SettingsTab::notifications, "notifications", "bell"},
    {SettingsTab::ivu, "ivu", "circle.hexagongrid"},
    {SettingsTab::zephraai, "zephraai", "cpu"},
    {SettingsTab::review, "review", "checkmark.seal"},
    {SettingsTab::bylaw, "bylaw", "building.columns"},
    {SettingsTab::ides, "ides", "chevron.left.forwardslash.chevron.right"},
    {SettingsTab::teamCloud, "teamCloud", "person.3"},
    {SettingsTab::exportTrust, "exportTrust", "lock.shield"},
};

// profile is 0 and reads the first row; reordering either the table or the enum would give a tab
// another tab's name and symbol.
const SettingsTabRowEntry& settingsTabEntry(SettingsTab tab) { return kSettingsTabRows[static_cast<size_t>(tab)]; }

}  // namespace

std::string_view raw(SettingsTab tab) { return settingsTabEntry(tab).raw; }

// A linear scan over the ten rows with exact, case-sensitive comparison; "Profile" matches
// nothing.
std::optional<SettingsTab> fromRaw(std::string_view raw) {
    for (const auto& row : kSettingsTabRows)
        if (row.raw == raw) return row.tab;
    return std::nullopt;
}

std::string_view symbol(SettingsTab tab) { return settingsTabEntry(tab).symbol; }

// For example, teamCloud gives "vl.settings.tab.teamCloud".
std::string titleKey(SettingsTab tab) { return "vl.settings.tab." + std::string(raw(tab)); }
std::string leadKey(SettingsTab tab) { return "vl.settings.lead." + std::string(raw(tab)); }

std::string title(SettingsTab tab, const L10n& l10n) { return l10n.t(titleKey(tab)); }
std::string lead(SettingsTab tab, const L10n& l10n) { return l10n.t(leadKey(tab)); }

}  // namespace qevkit::SettingsTabs
