/*
 * Tests TranscriptPathAttributor's static shell helpers. shellSegments splits a command line into
 * segments at &&, ||, ; and newlines, and drops the quotes. shellTokens splits a segment into
 * words and redirection operators. shellMutationPaths combines the two to list the paths a command
 * line would change.
 */
#include <gtest/gtest.h>

#include "qevkit/live/readers/transcript_path_attributor.h"

using qevkit::TranscriptPathAttributor;
using Paths = std::vector<std::string>;

TEST(ShellMutationPaths, FindsWhatCommandLinesChange) {
    struct Case {
        const char* command;
        Paths paths;
    };
    // The table shows that cp and install yield only their last argument, and sed and perl count
    // only with an in-place flag. The word after a redirection operator is taken as it stands, and
    // duplicate paths are kept.
    const Case cases[] = {
        // cd changes nothing, also for later segments; flags are not paths.
        {"cd /repo && rm -f a b; mv c d", {"a", "b", "c", "d"}},
        {"touch x\nmkdir -p y/z || rmdir w", {"x", "y/z", "w"}},
        {"cp a b c", {"c"}},
        {"install -m 644 src dst", {"dst"}},
        {"sed -i '' s/x/y/ f", {"f"}},
        {"sed -i.bak s/x/y/ f", {"f"}},
        {"sed s/x/y/ f", {}},
        {"perl -pi -e s/a/b/ f", {"f"}},
        {"perl -e print", {}},
        {"echo hi > out.txt", {"out.txt"}},
        {"echo hi >> log", {"log"}},
        {"echo hi>out.txt", {"out.txt"}},
        {"make -s > out/make.txt 2>&1", {"out/make.txt", "&1"}},
        // A pipe keeps one segment, whose command is the first.
        {"cat a | tee b", {}},
        {"tee b", {"b"}},
        // Quotes protect ";" from splitting, not blanks from splitting words.
        {"echo 'a;b' > 'my file'", {"my"}},
        {"/usr/bin/touch x", {"x"}},
        {"touch \"a b\"", {"a", "b"}},
        {"touch a\\;b", {"a;b"}},
        {"rm x\\", {"x"}},
        {"tee a > a", {"a", "a", "a"}},
        // Unbalanced quotes and empty input simply yield less.
        {"rm 'unterminated", {"unterminated"}},
        {"", {}},
        {"   ;  ; ", {}},
        {"git commit -am wip; ls -la", {}},
    };
    // Each failure is labelled with the command line that produced it.
    for (const auto& c : cases)
        EXPECT_EQ(TranscriptPathAttributor::shellMutationPaths(c.command), c.paths) << c.command;
}

TEST(ShellMutationPaths, SegmentsAndWordsFollowShellQuoting) {
    using T = TranscriptPathAttributor;
    // Segments come back with their quotes already removed, which is why the later word split
    // breaks 'my file' into "my" and "file".
    EXPECT_EQ(T::shellSegments("echo 'a;b' > 'my file'"), (Paths{"echo a;b > my file"}));
    // A single & and a single | do not split, so "e & f | g" stays one segment.
    EXPECT_EQ(T::shellSegments("a && b || c; d\n e & f | g"), (Paths{"a", "b", "c", "d", "e & f | g"}));
    // Inside double quotes a backslash escapes the quote; inside single quotes it is kept
    // literally.
    EXPECT_EQ(T::shellSegments("echo \"x\\\"y\" 'p\\q'"), (Paths{"echo x\"y p\\q"}));
    // Input that is only blanks, tabs and newlines yields no segments at all.
    EXPECT_EQ(T::shellSegments("  \t \n"), Paths{});
    // >> and > become tokens of their own even with no blanks around them.
    EXPECT_EQ(T::shellTokens("a>>b > c"), (Paths{"a", ">>", "b", ">", "c"}));
    // Empty quotes produce no token rather than an empty word.
    EXPECT_EQ(T::shellTokens("x '' \"\" y"), (Paths{"x", "y"}));
    // A quoted part joins the unquoted text on either side of it into one word.
    EXPECT_EQ(T::shellTokens("pre'quoted part'post"), (Paths{"prequoted partpost"}));
}
