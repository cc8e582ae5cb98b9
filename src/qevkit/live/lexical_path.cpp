/*
 * Cleans path strings by text alone, without touching the file system. standardize folds ".", ".."
 * and repeated slashes. lastComponent takes the final name. Links are never resolved, so the
 * results can differ from what the disk would say.
 */
#include "qevkit/live/lexical_path.h"

#include <vector>

namespace qevkit::LexicalPath {

// Examples: "/a/./b/../c" gives "/a/c", "../x/.." gives "..", "a/.." gives "." and "/.." gives
// "/". An empty input stays empty.
std::string standardize(std::string_view path) {
    bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Using <= processes the text after the last slash too. An empty trailing part, as in "a/", is
    // skipped.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            // A leading ".." is kept for relative paths. At the root of an absolute path it is
            // dropped.
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    if (absolute) out.push_back('/');
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.push_back('/');
        out.append(parts[i].data(), parts[i].size());
    }
    if (out.empty() && !path.empty()) out.push_back('.');
    return out;
}

// Examples: "/a/b//" gives "b", while "/" and "" both give "".
std::string lastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    if (path == "/") return {};
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace qevkit::LexicalPath
