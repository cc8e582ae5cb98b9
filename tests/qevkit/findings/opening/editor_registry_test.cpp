/*
 * Tests for EditorRegistry and EditorPlaces. They cover which launchers a search path yields, and
 * show that an InstalledEditors snapshot misses later installs. They also cover how desktop
 * defaults for a file's MIME types choose a preferred editor, and the order in which
 * fromEnvironment lists mimeapps.list files. Each test builds real folders and scripts under the
 * per-test root from testsupport::TestEnv, so the registry inspects an actual filesystem. MIME
 * types come from a lookup table built by typesFor rather than from a detector.
 */
#include "qevkit/findings/opening/editor_registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "support/test_env.h"

using namespace qevkit;

namespace {

// Creates the folder under the test root and returns its path; mkdir's result is ignored, so a
// folder that already exists is simply reused.
std::string folder(const std::string& name) {
    const std::string path = testsupport::TestEnv::current().root + "/" + name;
    ::mkdir(path.c_str(), 0755);
    return path;
}

// Writes a shell script that exits 0 and sets its mode; the default 0755 makes it runnable, while
// 0644 gives a file that exists but must not count as a launcher.
void program(const std::string& path, mode_t mode = 0755) {
    testsupport::writeFile(path, "#!/bin/sh\nexit 0\n");
    ::chmod(path.c_str(), mode);
}

// Turns a path-to-types table into a MimeTypesOf; a path missing from the table gets an empty
// list, which the preferred-editor test expects to give no editor.
MimeTypesOf typesFor(std::map<std::string, std::vector<std::string>> table) {
    return [table](const std::string& path) {
        auto it = table.find(path);
        return it == table.end() ? std::vector<std::string>{} : it->second;
    };
}

}  // namespace

TEST(EditorRegistry, LaunchersAreFoundInAbsolutePathFoldersOnly) {
    const std::string first = folder("bin1");
    const std::string second = folder("bin2");
    const std::string relative = folder("rel");
    program(first + "/cursor", 0644);  // not executable: passed over
    program(second + "/cursor");
    program(second + "/code");
    program(relative + "/code");
    ::mkdir((first + "/code").c_str(), 0755);  // a folder named like it

    struct Case {
        std::string path;
        std::vector<FindingEditor> installed;
    };
    const std::string rel = "rel";  // relative to whatever the working folder is
    // Traced: an empty path finds nothing; first alone holds only a non-executable cursor and a
    // folder named code, so nothing; first:second finds both in second, listed cursor then vscode;
    // an empty segment from "::" and a trailing "/" change nothing; the relative segment "rel" is
    // skipped even though it would reach a runnable code.
    const std::vector<Case> cases = {
        {"", {}},
        {first, {}},
        {first + ":" + second, {FindingEditor::cursor, FindingEditor::vscode}},
        {first + "::" + second + "/", {FindingEditor::cursor, FindingEditor::vscode}},
        {rel + ":" + first, {}},
    };
    // From the test's folder, "rel" names a folder with a launcher in it.
    char* saved = ::getcwd(nullptr, 0);
    // Moving into the test root makes "rel" resolve to a real launcher if it were honoured, so the
    // last case is a real check; the saved folder is restored after the loop.
    ASSERT_EQ(::chdir(testsupport::TestEnv::current().root.c_str()), 0);
    for (const Case& c : cases) {
        const EditorRegistry registry({c.path, {}}, {});
        EXPECT_EQ(registry.installed(), c.installed) << c.path;
    }
    EXPECT_EQ(::chdir(saved), 0);
    ::free(saved);
    // launcher gives the full path of the first runnable hit, so first/cursor, lacking execute
    // bits, loses to second/cursor; a name with a folder part is expected not to be looked up
    // through the path.
    const EditorRegistry registry({first + ":" + second, {}}, {});
    EXPECT_EQ(registry.launcher(FindingEditor::cursor), second + "/cursor");
    EXPECT_EQ(registry.findOnPath("../bin2/code"), std::nullopt);
}

TEST(EditorRegistry, InstalledListIsTakenOnce) {
    const std::string bin = folder("bin");
    const EditorRegistry registry({bin, {}}, {});
    // InstalledEditors takes the list when built: the code launcher added afterwards shows in a
    // fresh installed() call but never in editors.list().
    const InstalledEditors editors(registry);
    EXPECT_TRUE(editors.list().empty());
    program(bin + "/code");
    EXPECT_EQ(registry.installed(), std::vector{FindingEditor::vscode});
    EXPECT_TRUE(editors.list().empty());
}

TEST(EditorRegistry, PreferredIsTheDesktopDefaultWhenItIsOurs) {
    const std::string config = folder("config");
    const std::string data = folder("data");
    // Only [Default Applications] counts, so cursor.desktop under [Added Associations] is not
    // used; "#" lines are skipped, spaces around "=" are allowed and the empty first entry of
    // ";code.desktop;…" is passed over, giving code.desktop for text/plain.
    testsupport::writeFile(config + "/mimeapps.list",
                           "[Added Associations]\ntext/x-python=cursor.desktop;\n\n"
                           "[Default Applications]\n# comment\ntext/plain = ;code.desktop;org.gnome.gedit.desktop\n"
                           "text/markdown=org.gnome.gedit.desktop\n");
    testsupport::writeFile(config + "/gnome-mimeapps.list", "[Default Applications]\ntext/x-rust=cursor.desktop\n");
    testsupport::writeFile(data + "/mimeapps.list",
                           "[Default Applications]\ntext/x-python=code_code.desktop\ntext/plain=cursor.desktop\n");
    // The lists are searched in the order given; the empty search path shows no launcher is needed
    // to name a preferred editor.
    const EditorPlaces places{"",
                              {config + "/gnome-mimeapps.list", config + "/mimeapps.list", data + "/mimeapps.list"}};
    const EditorRegistry registry(places, typesFor({
                                              {"/p/a.cpp", {"text/x-c++src", "text/x-csrc", "text/plain"}},
                                              {"/p/a.py", {"text/x-python", "text/plain"}},
                                              {"/p/a.rs", {"text/x-rust", "text/plain"}},
                                              {"/p/a.md", {"text/markdown", "text/plain"}},
                                              {"/p/a.bin", {"application/octet-stream"}},
                                          }));
    EXPECT_EQ(registry.defaultDesktopId("text/plain"), "code.desktop");
    EXPECT_EQ(registry.preferred("/p/a.cpp"), FindingEditor::vscode);  // inherited from text/plain
    EXPECT_EQ(registry.preferred("/p/a.py"), FindingEditor::vscode);   // the snap's entry, from the data list
    EXPECT_EQ(registry.preferred("/p/a.rs"), FindingEditor::cursor);   // the desktop's own list first
    // The first of a file's types that has any default decides: text/markdown maps to another
    // program, so a.md gets nothing even though its later text/plain would give vscode; likewise
    // a.rs stops at the gnome list's cursor.
    EXPECT_EQ(registry.preferred("/p/a.md"), std::nullopt);            // another program's
    // a.bin's only type has no default anywhere, and paths missing from the table get no types at
    // all.
    EXPECT_EQ(registry.preferred("/p/a.bin"), std::nullopt);
    EXPECT_EQ(registry.preferred("/p/unknown"), std::nullopt);
}

TEST(EditorRegistry, PlacesFollowTheXdgOrder) {
    const std::map<std::string, std::string> env = {
        {"PATH", "/usr/bin:/bin"},
        {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"},
        {"XDG_CONFIG_DIRS", "/etc/xdg/xdg-ubuntu:relative:/etc/xdg"},
        {"XDG_DATA_HOME", "relative"},
    };
    // The environment is read from the map through the getter and the home folder is passed in;
    // "ubuntu:GNOME" yields lowercase ubuntu- and gnome- lists before the plain name in each
    // folder, the relative XDG_CONFIG_DIRS entry is dropped, a relative XDG_DATA_HOME falls back
    // to ~/.local/share, and unset XDG_DATA_DIRS gives /usr/local/share then /usr/share.
    const EditorPlaces places = EditorPlaces::fromEnvironment(
        [&](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            return it == env.end() ? std::nullopt : std::optional(it->second);
        },
        "/home/u");
    EXPECT_EQ(places.searchPath, "/usr/bin:/bin");
    const std::vector<std::string> expected = {
        "/home/u/.config/ubuntu-mimeapps.list",
        "/home/u/.config/gnome-mimeapps.list",
        "/home/u/.config/mimeapps.list",
        "/etc/xdg/xdg-ubuntu/ubuntu-mimeapps.list",
        "/etc/xdg/xdg-ubuntu/gnome-mimeapps.list",
        "/etc/xdg/xdg-ubuntu/mimeapps.list",
        "/etc/xdg/ubuntu-mimeapps.list",
        "/etc/xdg/gnome-mimeapps.list",
        "/etc/xdg/mimeapps.list",
        "/home/u/.local/share/applications/ubuntu-mimeapps.list",
        "/home/u/.local/share/applications/gnome-mimeapps.list",
        "/home/u/.local/share/applications/mimeapps.list",
        "/usr/local/share/applications/ubuntu-mimeapps.list",
        "/usr/local/share/applications/gnome-mimeapps.list",
        "/usr/local/share/applications/mimeapps.list",
        "/usr/share/applications/ubuntu-mimeapps.list",
        "/usr/share/applications/gnome-mimeapps.list",
        "/usr/share/applications/mimeapps.list",
    };
    EXPECT_EQ(places.mimeAppsLists, expected);
}
