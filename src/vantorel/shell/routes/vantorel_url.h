#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

// What a link of the application's own scheme asks for.
struct VantorelUrlResolution {
    enum class Kind { destination, main, summonIvu, invalid };
    Kind kind = Kind::invalid;
    std::string destination;  // lower case; for `destination` only

    static VantorelUrlResolution to(std::string name) { return {Kind::destination, std::move(name)}; }
    static VantorelUrlResolution of(Kind kind) { return {kind, {}}; }
    bool operator==(const VantorelUrlResolution&) const = default;
};

// The five destination names and the older deep-link names still accepted
// ("qev", "alerts", "team", "live", "audit", "projects", "kestrune",
// "settings"); exact, on a lowered name.
bool isKnownDestinationFragment(std::string_view lowered);

// The assistant's own links: "vantorel://ivu" (or with one trailing slash)
// summons it; other links aimed at it are invalid; none for any other link.
std::optional<VantorelUrlResolution> resolveIvuSummons(std::string_view url);

// Another scheme is invalid; the assistant's links decide next; otherwise the
// host (or the path when there is none), stripped of slashes and lowered:
// empty or "main" is the main window, a known name its destination.
VantorelUrlResolution resolveVantorelUrl(std::string_view url);

// A notification's or link's destination: trimmed and lowered, with an
// absent, empty or "main" link read as "qev".
std::string normalizeDeepLink(const std::optional<std::string>& link);

}  // namespace vantorel
