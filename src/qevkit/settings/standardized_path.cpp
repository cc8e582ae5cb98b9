/*
 * Expands a leading "~" to `home`, splits the path on "/", drops empty and "." parts, and drops
 * the previous part for each ".." only in an absolute path, then joins the rest. An absolute path
 * with no parts left gives "/", a relative one gives ".", and empty input comes back empty.
 */
#include "qevkit/settings/standardized_path.h"

#include <vector>

namespace qevkit {

std::string standardizedPath(const std::string& input, const std::string& home) {
    std::string path = input;
    if (path == "~" || path.starts_with("~/")) path = home + path.substr(1);
    if (path.empty()) return path;

    const bool absolute = path.front() == '/';
    const bool trailingSlash = path.size() > 1 && path.back() == '/';
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Using `<=` lets the loop visit the last part after the final slash: for "a/b", "a" ends at
    // the slash, then "b" ends at npos, which is clamped to the size.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        // For "/a/../../b" the first ".." drops "a", the second finds nothing to drop, and the
        // result is "/b".
        if (part == ".." && absolute) {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }

    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    if (out.empty()) return absolute ? "/" : ".";
    if (trailingSlash && out != "/") out += '/';
    return out;
}

}  // namespace qevkit
