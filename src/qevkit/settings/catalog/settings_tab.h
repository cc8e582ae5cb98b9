#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qevkit {

class L10n;

// The settings window's ten tabs, in the order of the buttons in its header.
// A tab's raw value is its case name; it is what a tab request carries.
enum class SettingsTab { profile, general, notifications, ivu, zephraai, review, bylaw, ides, teamCloud, exportTrust };

namespace SettingsTabs {

inline constexpr std::array<SettingsTab, 10> all{
    SettingsTab::profile,   SettingsTab::general,    SettingsTab::notifications, SettingsTab::ivu,
    SettingsTab::zephraai,  SettingsTab::review,     SettingsTab::bylaw,         SettingsTab::ides,
    SettingsTab::teamCloud, SettingsTab::exportTrust};

std::string_view raw(SettingsTab tab);
// Exactly the ten raw values, case-sensitive; anything else is none.
std::optional<SettingsTab> fromRaw(std::string_view raw);
// The design kit's symbol name of the tab's button.
std::string_view symbol(SettingsTab tab);
// "vl.settings.tab.<raw>" and "vl.settings.lead.<raw>".
std::string titleKey(SettingsTab tab);
std::string leadKey(SettingsTab tab);
// Looked up at each call, so they follow the active language, tone and
// assistant name.
std::string title(SettingsTab tab, const L10n& l10n);
std::string lead(SettingsTab tab, const L10n& l10n);

}  // namespace SettingsTabs

}  // namespace qevkit
