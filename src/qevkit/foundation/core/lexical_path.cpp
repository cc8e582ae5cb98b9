/*
 * Standardises, splits and slices slash-separated paths by their text alone. A shared helper walks
 * the components, dropping empty and "." parts and handling ".." by whether the path is absolute
 * and by the caller's form. standardize, absoluteComponents and absolute rebuild text from that
 * helper's result. The last-component and parent helpers trim trailing slashes and slice views of
 * the input instead. Relative paths are made absolute from the process's working folder, read anew
 * at each call.
 */
#include "qevkit/foundation/core/lexical_path.h"

#include <unistd.h>

#include <climits>

namespace qevkit::LexicalPath {

namespace {

// Splits at each slash. The loop runs while start <= size so the piece after the last slash is
// seen, and a trailing slash yields an empty piece that is then dropped. With resolved parents,
// "a/../../b" gives {"..", "b"}, because the second ".." has nothing before it to remove. The
// views point into `path`, so they live only as long as its text.
std::vector<std::string_view> collect(std::string_view path, bool isAbsolute, RelativeParents parents) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (isAbsolute) {
                if (!parts.empty()) parts.pop_back();
                continue;
            }
            if (parents == RelativeParents::resolved && !parts.empty() && parts.back() != "..") {
                parts.pop_back();
                continue;
            }
        }
        parts.push_back(part);
    }
    return parts;
}

std::string workingFolder() {
    std::string buffer(PATH_MAX, '\0');
    // If the working folder cannot be read, relative paths are taken from "/".
    if (!::getcwd(buffer.data(), buffer.size())) return "/";
    // getcwd writes a terminated string; cutting at the first NUL drops the unused rest of the
    // buffer.
    buffer.resize(buffer.find('\0'));
    return buffer;
}

}  // namespace

std::string expandHome(std::string_view path, std::string_view home) {
    // Only "~" alone or before a slash expands: with home "/h", "~/x" gives "/h/x", while "~user"
    // and "x/~" come back as given.
    if (path == "~" || path.starts_with("~/")) {
        std::string out(home);
        out.append(path.substr(1));
        return out;
    }
    return std::string(path);
}

std::string standardize(std::string_view input, const Form& form) {
    std::string expanded;
    std::string_view path = input;
    if (form.home) {
        expanded = expandHome(input, *form.home);
        // `expanded` owns the new text, so `path` stays valid as a view of it.
        path = expanded;
    }
    // Empty input stays empty whatever nothingLeft says.
    if (path.empty()) return {};

    const bool isAbsolute = path.front() == '/';
    const auto parts = collect(path, isAbsolute, form.relativeParents);
    std::string out;
    if (isAbsolute) out.push_back('/');
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.push_back('/');
        out.append(parts[i]);
    }
    // Reached only by a relative path whose parts all vanished, such as "./" or, with resolved
    // parents, "a/..". An absolute path always keeps its "/".
    if (out.empty() && form.nothingLeft == NothingLeft::dot) out.push_back('.');
    return out;
}

std::vector<std::string> absoluteComponents(std::string_view path) {
    std::string rooted;
    if (path.empty() || path.front() != '/') {
        // A relative or empty path is prefixed with the working folder: under "/w", "b/.." gives
        // {"w"} and "" gives {"w"}.
        rooted = workingFolder() + "/" + std::string(path);
        path = rooted;
    }
    // Always resolved as absolute, so ".." removes the part before it and never climbs above the
    // top.
    const auto parts = collect(path, true, RelativeParents::resolved);
    return {parts.begin(), parts.end()};
}

std::string joinAbsolute(const std::vector<std::string>& components) {
    // No components is the top folder itself.
    if (components.empty()) return "/";
    std::string out;
    for (const auto& c : components) {
        out += '/';
        out += c;
    }
    return out;
}

std::string absolute(std::string_view path) { return joinAbsolute(absoluteComponents(path)); }

std::string_view lastComponentView(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string lastComponent(std::string_view path) { return std::string(lastComponentView(path)); }

std::string lastComponentOrRoot(std::string_view path) {
    std::string last = lastComponent(path);
    // A path of slashes only, such as "//", has an empty last component and reports "/" instead.
    if (last.empty() && !path.empty()) return "/";
    return last;
}

FolderAndName folderAndName(std::string_view path) {
    const auto slash = path.rfind('/');
    // A bare name lives in ".". Otherwise "/x" gives {"/", "x"} and "a/b/" gives {"a/b", ""}.
    if (slash == std::string_view::npos) return {".", std::string(path)};
    return {slash == 0 ? std::string("/") : std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

std::string_view parentFolderView(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    auto slash = path.rfind('/');
    // No slash left after trimming means a bare name, whose parent is empty.
    if (slash == std::string_view::npos) return {};
    std::string_view head = path.substr(0, slash);
    while (head.size() > 1 && head.back() == '/') head.remove_suffix(1);
    if (head.empty()) return "/";
    return head;
}

std::string parentFolder(std::string_view path) { return std::string(parentFolderView(path)); }

}  // namespace qevkit::LexicalPath
