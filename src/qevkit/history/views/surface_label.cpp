/*
 * Label helpers shared by the history views: naming a surface or a role for display, shortening a
 * timestamp and excerpting an id.
 */
#include "qevkit/history/views/surface_label.h"

#include <algorithm>
#include <array>
#include <utility>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/history/records/user_characters.h"

namespace qevkit::history {

std::string surfaceLabel(std::string_view surface) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kKnownSurfaces{{
        {"claude", "vl.kestrune.claudeCode"},
        {"cursor", "vl.kestrune.cursor"},
        {"codex", "vl.kestrune.codex"},
        {"grok", "vl.kestrune.grok"},
        {"gemini", "vl.kestrune.gemini"},
        {"ollama", "vl.kestrune.ollama"},
    }};
    // Matching is by lower-case substring in table order, so "Claude-Desktop" maps to the claude
    // label, and a value holding two table names takes the earlier one.
    const std::string lower = UnicodeText::lowercased(surface);
    for (const auto& [needle, key] : kKnownSurfaces)
        if (lower.find(needle) != std::string::npos) return L10n::shared().t(key);
    // Checked after the table, so a value that also contains a table name takes that label instead
    // of this unlocalised one.
    if (lower.find("opencode") != std::string::npos || lower.find("open-code") != std::string::npos) return "OpenCode";
    // Empty or "-" reads as a session; any other unknown value is returned as given, in its
    // original case.
    if (surface.empty() || surface == "-") return L10n::shared().t("vl.kestrune.view.session");
    return std::string(surface);
}

std::string kestruneRoleLabel(std::string_view role) {
    for (std::string_view known : {"user", "assistant", "commit", "handoff"})
        if (role == known) return L10n::shared().t("vl.kestrune.view.role." + std::string(known));
    return std::string(role);
}

std::string shortStamp(std::string_view stamp, std::size_t length) {
    // The length is clamped to the stamp, so a short stamp is kept whole; each 'T' becomes a
    // space, as "2026-03-04T09:15" with 16 gives "2026-03-04 09:15".
    std::string out(stamp.substr(0, std::min(length, stamp.size())));
    for (char& c : out)
        if (c == 'T') c = ' ';
    return out;
}

// The ellipsis is appended every time, even when the id is shorter than the requested prefix.
std::string idExcerpt(std::string_view id, std::size_t length) { return UserCharacters::prefix(id, length) + "…"; }

}  // namespace qevkit::history
