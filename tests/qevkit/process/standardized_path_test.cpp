/*
 * Table for standardizedPath: "~" expands only when alone or followed by a slash. Repeated
 * slashes, "." segments and trailing slashes go away, ".." resolves only in absolute paths and
 * stops at "/", relative paths keep their ".." segments but lose a leading "./", and an empty path
 * stays empty.
 */
#include "qevkit/process/standardized_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(StandardizedPathTest, Table) {
    struct Case {
        std::string path;
        std::string home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"~", "/home/u", "/home/u"},
        {"~/x/y", "/home/u", "/home/u/x/y"},
        {"~/x", "/home/u/", "/home/u/x"},
        {"~other/x", "/home/u", "~other/x"},
        {"/a/~/b", "/home/u", "/a/~/b"},
        {"/a//b/./c/", "/h", "/a/b/c"},
        {"/a/b/../../..", "/h", "/"},
        {"/../x", "/h", "/x"},
        {"/usr/bin/../bin/git", "/h", "/usr/bin/git"},
        {"a/../b", "/h", "a/../b"},
        {"./a/", "/h", "a"},
        {"///", "/h", "/"},
        {"/", "/h", "/"},
        {"", "/h", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(qevkit::standardizedPath(c.path, c.home), c.expected) << c.path;
}

}  // namespace
