/*
 * Standardises a path lexically, without touching the file system. It expands a leading "~", drops
 * empty and "." components, resolves ".." against earlier components of absolute paths, and
 * rejoins the result without a trailing slash. Example: "/a/./b/../c/" becomes "/a/c".
 */
#include "qevkit/process/standardized_path.h"

#include <vector>

namespace qevkit {

std::string standardizedPath(std::string_view path, std::string_view home) {
    std::string expanded;
    // Only "~" itself or "~/..." is expanded; "~name" is left as written.
    if (path == "~" || path.starts_with("~/")) {
        expanded.append(home);
        expanded.append(path.substr(1));
    } else {
        expanded.assign(path);
    }
    if (expanded.empty()) return expanded;

    const bool absolute = expanded.front() == '/';
    std::vector<std::string_view> parts;
    std::string_view rest = expanded;
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        // In an absolute path, ".." pops the previous part and is dropped at the root; in a
        // relative path it is kept, so "../x" stays "../x".
        if (part == ".." && absolute) {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }

    std::string out;
    // An absolute path with no parts left comes out as "/".
    if (absolute) out = "/";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out.append(parts[i]);
    }
    return out;
}

}  // namespace qevkit
