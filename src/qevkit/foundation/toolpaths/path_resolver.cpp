/*
 * Locates the node executable and the query script by probing fixed and user-given paths with stat
 * and access, keeping nothing between calls. resolveNode builds an ordered candidate list (system
 * folders, then nvm installs in the order nvmNodes gives, then volta) and returns the first one
 * isExecutableFile accepts. resolveKestrune only needs something to exist at a path. nvmNodes
 * lists the nvm folder and sorts it with nvmNameNewer, which uses versionParts to compare dotted
 * numbers rather than text.
 */
#include "qevkit/foundation/toolpaths/path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

namespace qevkit::PathResolver {
namespace {

// "v20.11.0" -> {20, 11, 0}; nothing when any part is not a number.
std::optional<std::vector<unsigned long long>> versionParts(std::string_view name) {
    // One leading v or V is dropped, so "v" alone or "" yields nothing, and "vv1" fails below.
    if (name.starts_with('v') || name.starts_with('V')) name.remove_prefix(1);
    if (name.empty()) return std::nullopt;
    std::vector<unsigned long long> parts;
    while (true) {
        auto dot = name.find('.');
        std::string_view part = name.substr(0, dot);
        unsigned long long value = 0;
        // from_chars takes no sign or blank, so "-1" or " 1" fails, and a part above the unsigned
        // 64-bit range fails with result_out_of_range; an empty part, as in "1..2" or a trailing
        // dot, is refused too.
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc{} || end != part.data() + part.size()) return std::nullopt;
        parts.push_back(value);
        if (dot == std::string_view::npos) break;
        name.remove_prefix(dot + 1);
    }
    return parts;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool nvmNameNewer(std::string_view a, std::string_view b) {
    auto va = versionParts(a);
    auto vb = versionParts(b);
    if (va && vb) {
        // True when b's parts sort before a's: {20,1,0} beats {9,11,2} at the first part, and
        // {20,1,0} beats its own prefix {20,1}.
        if (*va != *vb) return std::lexicographical_compare(vb->begin(), vb->end(), va->begin(), va->end());
        // Equal numbers from different names ("v20.1" and "20.1") fall back to text order, so the
        // sort still gets a strict order.
        return a > b;
    }
    // Any version name is newer than any name that is not a version, which puts the latter last.
    if (va != std::nullopt) return true;
    if (vb != std::nullopt) return false;
    return a > b;
}

std::vector<std::string> nvmNodes(const std::string& home) {
    const std::string folder = home + "/.nvm/versions/node";
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
        ::closedir(dir);
    }
    // readdir order is unspecified, so only this sort fixes the order; entries are not checked to
    // be folders, and a path with no node inside is dropped later by the executable test.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return nvmNameNewer(a, b); });
    std::vector<std::string> nodes;
    nodes.reserve(names.size());
    for (const auto& name : names) nodes.push_back(folder + "/" + name + "/bin/node");
    return nodes;
}

std::optional<std::string> resolveNode(std::optional<std::string_view> override, const std::string& home) {
    // An override that is not executable is passed over without notice, and the search falls
    // through to the fixed list.
    if (override && !override->empty() && isExecutableFile(std::string(*override))) return std::string(*override);
    std::vector<std::string> candidates = {"/usr/local/bin/node", "/usr/bin/node"};
    for (auto& node : nvmNodes(home)) candidates.push_back(std::move(node));
    candidates.push_back(home + "/.volta/bin/node");
    for (const auto& candidate : candidates)
        if (isExecutableFile(candidate)) return candidate;
    return std::nullopt;
}

std::optional<std::string> resolveKestrune(std::optional<std::string_view> override, const std::string& home) {
    // stat follows links, so a broken link counts as absent, while a folder at the path passes.
    if (override && !override->empty() && exists(std::string(*override))) return std::string(*override);
    std::string candidate = home + "/.claude/kestrune/bin/kestrune-query.js";
    if (exists(candidate)) return candidate;
    return std::nullopt;
}

}  // namespace qevkit::PathResolver
