#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Path standardisation by text alone: links are never looked at. Callers
// differ in what "~" and a relative ".." mean, so each states its form.
namespace qevkit::LexicalPath {

// ".." in a relative path: kept as written ("a/../b" stays), or resolved
// against the component before it ("a/../b" gives "b"; a leading ".." stays).
// In an absolute path ".." always removes the component before it and never
// climbs above "/".
enum class RelativeParents { keptAsWritten, resolved };

// What a relative path with no component left ("." or "./") becomes.
enum class NothingLeft { empty, dot };

struct Form {
    // Set: a leading "~" alone or before "/" becomes this folder ("~user"
    // and a "~" further on stay as they are). Unset: "~" is an ordinary name.
    std::optional<std::string_view> home;
    RelativeParents relativeParents = RelativeParents::resolved;
    NothingLeft nothingLeft = NothingLeft::dot;
};

// The form of a path a person typed or configured, as the executable
// allow-list and project discovery compare it: "~" expanded, a relative ".."
// kept as written, and "." giving "".
inline Form userPath(std::string_view home) {
    return {.home = home, .relativeParents = RelativeParents::keptAsWritten, .nothingLeft = NothingLeft::empty};
}

// Empty and "." components dropped, ".." handled as `form` says, no trailing
// slash except for "/" itself; "" stays "".
std::string standardize(std::string_view path, const Form& form = {});

// A leading "~" alone or before "/" replaced by `home`; anything else as is.
std::string expandHome(std::string_view path, std::string_view home);

// The components below "/" of a path taken from the working folder when
// relative ("/a/./b/../c/" gives {"a", "c"}); "~" is an ordinary name.
std::vector<std::string> absoluteComponents(std::string_view path);

// "/" followed by the components joined with "/".
std::string joinAbsolute(const std::vector<std::string>& components);

// joinAbsolute(absoluteComponents(path)).
std::string absolute(std::string_view path);

// The last component, ignoring trailing slashes ("" for "/" and for "").
std::string lastComponent(std::string_view path);

// lastComponent as a view into `path`, for loops that must not copy.
std::string_view lastComponentView(std::string_view path);

// The last component, but "/" for a path of slashes only ("" for "").
std::string lastComponentOrRoot(std::string_view path);

// The folder to open and the name to look up inside it, as the text stands
// (trailing slashes are not removed, so "a/" gives the name ""): "." for a
// bare name, "/" for a name at the top.
struct FolderAndName {
    std::string folder;
    std::string name;
};
FolderAndName folderAndName(std::string_view path);

// The path without its last component: trailing slashes go first, then the
// slashes before the last component; "/a" and "/" give "/", a bare name "".
std::string parentFolder(std::string_view path);
// The same as a view into `path` (a literal "/" for the top).
std::string_view parentFolderView(std::string_view path);

}  // namespace qevkit::LexicalPath
