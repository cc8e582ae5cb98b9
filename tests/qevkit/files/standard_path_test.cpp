#include "qevkit/files/standard_path.h"

#include <gtest/gtest.h>

using qevkit::StandardPath::components;
using qevkit::StandardPath::join;

TEST(StandardPath, ResolvesLexically) {
    struct Case {
        const char* path;
        const char* standard;
    };
    const Case cases[] = {
        {"/", "/"},
        {"/a//b/./c/", "/a/b/c"},
        {"/a/b/../c", "/a/c"},
        {"/../a", "/a"},
        {"/a/../../b", "/b"},
        {"/~/x", "/~/x"},
        {"/a/.hidden/..", "/a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(join(components(c.path)), c.standard) << c.path;
    }
}

TEST(StandardPath, RelativePathsStartAtTheWorkingFolder) {
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(join(components("x/../y")), join(components(std::string(cwd) + "/y")));
    EXPECT_EQ(join(components("")), join(components(cwd)));
}
