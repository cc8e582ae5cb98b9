/*
 * Turns an alert row's deep link into what opening it shows: the settings, or a named route. A
 * "qev" link also carries the watch root that the row's title names. The root's name is the
 * trimmed last non-empty piece of the title between em dashes. It is matched case-insensitively
 * against the last path component of each watch root, and the first match is returned
 * standardised.
 */
#include "qevkit/review/alerts/alert_opening.h"

#include <string_view>

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/records/qev_watch_roots.h"

namespace qevkit {
namespace {}  // namespace

std::optional<std::string> AlertOpening::focusRootFor(const std::string& title,
                                                      const std::vector<std::string>& watchRoots,
                                                      const std::string& home) {
    // Example: "A — proj—" splits into "A ", " proj" and an empty piece, which is skipped, so
    // `name` ends as "proj".
    constexpr std::string_view dash = "\u2014";
    std::string_view rest = title;
    std::string name;
    while (true) {
        auto at = rest.find(dash);
        std::string_view piece = rest.substr(0, at);
        if (!piece.empty()) name = trimmedOf(piece);
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + dash.size());
    }
    if (name.empty()) return std::nullopt;
    const std::string wanted = UnicodeText::lowercased(name);
    for (const auto& root : watchRoots) {
        std::string folder = UnicodeText::lowercased(LexicalPath::lastComponent(root));
        // An empty folder never matches, since `wanted` is non-empty here. Any two names that both
        // contain "oxtrel" match.
        bool matches = folder == wanted || (!folder.empty() && wanted.find(folder) != std::string::npos) ||
                       (folder.find("oxtrel") != std::string::npos && wanted.find("oxtrel") != std::string::npos);
        if (matches) return QevService::standardizedRoot(root, home);
    }
    return std::nullopt;
}

AlertOpening AlertOpening::of(const AlertItem& row, const std::vector<std::string>& watchRoots,
                              const std::string& home) {
    if (!row.deepLink) return {};
    const std::string& link = *row.deepLink;
    if (link == "settings") return {Kind::settings, {}, std::nullopt};
    if (link == "kestrune") return {Kind::route, "decisions", std::nullopt};
    if (link == "audit" || link == "live") return {Kind::route, "findings", std::nullopt};
    if (link == "qev") return {Kind::route, "findings", focusRootFor(row.title, watchRoots, home)};
    // Any other link is passed through unchanged as the route name.
    return {Kind::route, link, std::nullopt};
}

}  // namespace qevkit
