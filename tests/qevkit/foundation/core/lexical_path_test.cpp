/*
 * Table tests of LexicalPath: standardize under several option sets, absolute, the component
 * getters and folderAndName. The Asked enum names each caller's option set, and standardized maps
 * it to the matching call, so one table holds every form. The one test that depends on the process
 * compares its results against getcwd.
 */
#include "qevkit/foundation/core/lexical_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

namespace LexicalPath = qevkit::LexicalPath;

// How each caller asks for a path: what "~" and a relative ".." mean differ.
enum class Asked {
    userPath,     // allow-list and project discovery
    watchRoot,    // the watch list: "." stays "."
    typedNoHome,  // redaction of a path when no home folder is known
    lexical,      // live attribution: relative ".." resolved, no "~"
    absolute,     // folder walks: relative paths start at the working folder
};

// userPath takes its options from LexicalPath::userPath(home), the next two forms spell theirs
// out, and lexical uses standardize's defaults. The final return is reached only for a value
// outside the enum.
std::string standardized(Asked asked, const std::string& path, const std::string& home) {
    using enum LexicalPath::RelativeParents;
    using enum LexicalPath::NothingLeft;
    switch (asked) {
        case Asked::userPath: return LexicalPath::standardize(path, LexicalPath::userPath(home));
        case Asked::watchRoot:
            return LexicalPath::standardize(path, {.home = home, .relativeParents = keptAsWritten, .nothingLeft = dot});
        case Asked::typedNoHome:
            return LexicalPath::standardize(path, {.relativeParents = keptAsWritten, .nothingLeft = empty});
        case Asked::lexical: return LexicalPath::standardize(path);
        case Asked::absolute: return LexicalPath::absolute(path);
    }
    return {};
}

// In userPath form only a leading "~" or "~/" expands, and a relative ".." is kept as written. A
// ".." at the root stays at the root, and a path with nothing left gives an empty string. With an
// empty home, "~" also gives an empty string.
TEST(LexicalPathTest, StandardFormsTable) {
    struct Case {
        Asked asked;
        std::string path;
        std::string home;
        std::string expected;
    };
    // watchRoot turns a path with nothing left into ".", but an empty input stays empty. lexical
    // resolves a relative "..", keeping the ones that climb above the start, so "../a/../../b"
    // gives "../../b" and "a/.." gives ".".
    const std::vector<Case> cases = {
        {Asked::userPath, "~", "/home/u", "/home/u"},
        {Asked::userPath, "~/x/y", "/home/u", "/home/u/x/y"},
        {Asked::userPath, "~/x", "/home/u/", "/home/u/x"},
        {Asked::userPath, "~other/x", "/home/u", "~other/x"},
        {Asked::userPath, "/a/~/b", "/home/u", "/a/~/b"},
        {Asked::userPath, "/a//b/./c/", "/h", "/a/b/c"},
        {Asked::userPath, "/a/b/../../..", "/h", "/"},
        {Asked::userPath, "/../x", "/h", "/x"},
        {Asked::userPath, "/usr/bin/../bin/git", "/h", "/usr/bin/git"},
        {Asked::userPath, "a/../b", "/h", "a/../b"},
        {Asked::userPath, "./a/", "/h", "a"},
        {Asked::userPath, "///", "/h", "/"},
        {Asked::userPath, "/", "/h", "/"},
        {Asked::userPath, "", "/h", ""},
        {Asked::userPath, "./", "/h", ""},
        {Asked::userPath, "~", "", ""},

        {Asked::watchRoot, "~/code/", "/home/u", "/home/u/code"},
        {Asked::watchRoot, "./", "/h", "."},
        {Asked::watchRoot, "a/../b/", "/h", "a/../b"},
        {Asked::watchRoot, "", "/h", ""},

        {Asked::typedNoHome, "~/x", "", "~/x"},
        {Asked::typedNoHome, "/home/u/./a/../b", "", "/home/u/b"},

        {Asked::lexical, "a/../b", "", "b"},
        {Asked::lexical, "../a/../../b", "", "../../b"},
        {Asked::lexical, "a/..", "", "."},
        {Asked::lexical, "/a/b/../../../c/", "", "/c"},
        {Asked::lexical, "~/x", "", "~/x"},
        {Asked::lexical, "", "", ""},

        {Asked::absolute, "/", "", "/"},
        {Asked::absolute, "/a//b/./c/", "", "/a/b/c"},
        {Asked::absolute, "/a/b/../c", "", "/a/c"},
        {Asked::absolute, "/../a", "", "/a"},
        {Asked::absolute, "/a/../../b", "", "/b"},
        {Asked::absolute, "/~/x", "", "/~/x"},
        {Asked::absolute, "/a/.hidden/..", "", "/a"},
    };
    // The form's number in the message tells which option set failed.
    for (const Case& c : cases)
        EXPECT_EQ(standardized(c.asked, c.path, c.home), c.expected)
            << "form " << static_cast<int>(c.asked) << ": " << c.path;
}

// A relative path and the same path written under the working folder must give the same
// components, and an empty path stands for the working folder itself. absoluteComponents leaves
// out the root, so "/a/./b/../c/" gives {"a", "c"}.
TEST(LexicalPathTest, RelativePathsStartAtTheWorkingFolder) {
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    using LexicalPath::absoluteComponents;
    using LexicalPath::joinAbsolute;
    EXPECT_EQ(joinAbsolute(absoluteComponents("x/../y")), joinAbsolute(absoluteComponents(std::string(cwd) + "/y")));
    EXPECT_EQ(joinAbsolute(absoluteComponents("")), joinAbsolute(absoluteComponents(cwd)));
    EXPECT_EQ(absoluteComponents("/a/./b/../c/"), (std::vector<std::string>{"a", "c"}));
}

// lastComponent ignores trailing slashes and is empty for the root, where lastComponentOrRoot
// gives "/". parentFolder of a bare name is empty, and parentFolder of the root is the root.
TEST(LexicalPathTest, ComponentsTable) {
    struct Case {
        std::string path;
        std::string last;
        std::string lastOrRoot;
        std::string parent;
    };
    const std::vector<Case> cases = {
        {"/a/b", "b", "b", "/a"}, {"/a/b//", "b", "b", "/a"}, {"/a//b", "b", "b", "/a"},    {"/a", "a", "a", "/"},
        {"/", "", "/", "/"},      {"///", "", "/", "/"},      {"name", "name", "name", ""}, {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LexicalPath::lastComponent(c.path), c.last) << c.path;
        EXPECT_EQ(LexicalPath::lastComponentView(c.path), c.last) << c.path;
        EXPECT_EQ(LexicalPath::lastComponentOrRoot(c.path), c.lastOrRoot) << c.path;
        EXPECT_EQ(LexicalPath::parentFolder(c.path), c.parent) << c.path;
    }
}

// folderAndName splits at the last slash without trimming. A lone name gets folder ".", a
// top-level entry gets "/", a trailing slash leaves an empty name, and "a//b" keeps one slash in
// its folder.
TEST(LexicalPathTest, FolderAndNameToOpen) {
    struct Case {
        std::string path;
        std::string folder;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"/r/.qev/config.json", "/r/.qev", "config.json"},
        {"/top", "/", "top"},
        {"bare", ".", "bare"},
        {"a/", "a", ""},
        {"a//b", "a/", "b"},
    };
    for (const Case& c : cases) {
        const auto split = LexicalPath::folderAndName(c.path);
        EXPECT_EQ(split.folder, c.folder) << c.path;
        EXPECT_EQ(split.name, c.name) << c.path;
    }
}

}  // namespace
