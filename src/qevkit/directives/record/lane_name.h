#pragma once
#include <span>
#include <string>
#include <string_view>

namespace qevkit {

// The lane-bus lane that belongs to a repository folder.
namespace LaneName {

inline constexpr std::string_view unscoped = "unscoped";

// Folder names that own a fixed lane instead of a "repo-" one.
struct Alias {
    std::string_view folder;  // exact, case-sensitive
    std::string_view lane;
};
inline constexpr Alias kAliases[] = {
    {"oxtrel", "web-main"},
    {"oxtrel-ios-native", "ios-native"},
    {"oxtrel-ipados-native", "ipados-native"},
};
inline constexpr std::span<const Alias> aliases() { return kAliases; }

// Lower-cased; ASCII letters and digits kept, every run of anything else one
// hyphen (never leading), trailing hyphens removed, at most 60 characters.
std::string slug(std::string_view text);

// The alias of the folder's name, else "repo-" and its slug, else "unscoped".
std::string forRepoRoot(std::string_view repoRoot);

}  // namespace LaneName

}  // namespace qevkit
