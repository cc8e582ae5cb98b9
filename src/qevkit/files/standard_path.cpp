/*
 * Splits a path into components, resolving "." and ".." by text alone, and joins components back
 * into an absolute path.
 */
#include "qevkit/files/standard_path.h"

#include <unistd.h>

#include <climits>

namespace qevkit::StandardPath {

namespace {
std::string workingFolder() {
    std::string buffer(PATH_MAX, '\0');
    // If the working folder cannot be read, a relative path is taken from "/".
    if (!::getcwd(buffer.data(), buffer.size())) return "/";
    buffer.resize(buffer.find('\0'));
    return buffer;
}
}  // namespace

std::vector<std::string> components(const std::string& path) {
    std::string absolute = (!path.empty() && path.front() == '/') ? path : workingFolder() + "/" + path;
    std::vector<std::string> out;
    std::size_t start = 0;
    // The `<=` reads the part after the last slash too; a trailing slash yields an empty part,
    // which is dropped.
    while (start <= absolute.size()) {
        std::size_t end = absolute.find('/', start);
        if (end == std::string::npos) end = absolute.size();
        std::string part = absolute.substr(start, end - start);
        if (part == "..") {
            // A ".." at the top is ignored: "/../a" gives {"a"}.
            if (!out.empty()) out.pop_back();
        } else if (!part.empty() && part != ".") {
            out.push_back(std::move(part));
        }
        start = end + 1;
    }
    return out;
}

std::string join(const std::vector<std::string>& components) {
    if (components.empty()) return "/";
    std::string out;
    for (const auto& c : components) {
        out += '/';
        out += c;
    }
    return out;
}

}  // namespace qevkit::StandardPath
