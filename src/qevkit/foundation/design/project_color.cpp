/*
 * Gives a watch root a colour that stays the same across launches, and exposes the five project
 * colours as a named table and as a lookup by name. index resolves the root's links, hashes the
 * path bytes with 32-bit FNV-1a and reduces the hash modulo five; color then picks that entry of
 * ProjectColor::all.
 */
#include "qevkit/foundation/design/project_color.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace qevkit {
namespace {

constexpr NamedColorToken kRows[] = {
    {"project-a", ProjectColor::a}, {"project-b", ProjectColor::b}, {"project-c", ProjectColor::c},
    {"project-d", ProjectColor::d}, {"project-e", ProjectColor::e},
};

// Links in an absolute path are resolved as far as the path exists; a
// relative or empty path is taken as it stands.
std::string resolvingLinks(std::string_view root) {
    std::string path(root);
    if (path.empty() || path.front() != '/') return path;
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
    // On failure the path is kept as typed; either way, trailing slashes are then trimmed, so
    // "/a/b/" becomes "/a/b" while "/" stays.
    if (!error) path = resolved.string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::span<const NamedColorToken> ProjectColor::table() { return kRows; }

const ColorTokenMap& ProjectColor::byFigmaName() {
    static const ColorTokenMap map = [] {
        ColorTokenMap m;
        for (const auto& row : kRows) m.emplace(row.figmaName, row.token);
        return m;
    }();
    return map;
}

std::uint32_t ProjectColor::fnv1a32(std::string_view bytes) {
    // 2166136261 and 16777619 are the 32-bit FNV offset basis and prime; XOR comes before the
    // multiply, which makes this the 1a variant, and the product wraps modulo 2^32.
    std::uint32_t hash = 2166136261u;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 16777619u;
    }
    return hash;
}

// A hash of 12 gives 12 % 5 = 2, colour c, so the result is always 0 to 4.
int ProjectColor::index(std::string_view root) { return static_cast<int>(fnv1a32(resolvingLinks(root)) % all.size()); }

ColorToken ProjectColor::color(std::string_view root) { return all[static_cast<std::size_t>(index(root))]; }

}  // namespace qevkit
