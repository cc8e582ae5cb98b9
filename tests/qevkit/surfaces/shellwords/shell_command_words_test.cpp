#include <gtest/gtest.h>

#include "qevkit/surfaces/shellwords/shell_command_words.h"

using namespace qevkit;
using Words = std::vector<std::string>;

namespace {
const std::string M(ShellCommandWords::kLiteralDollar);
}

TEST(ShellCommandWords, SplitsTheSimpleCases) {
    struct Case {
        std::string line;
        Words words;
    };
    const Case cases[] = {
        {"", {}},
        {"  \t \n ", {}},
        {"a '' b", {"a", "", "b"}},
        {R"(bash "$CLAUDE_PROJECT_DIR"/scripts/x.sh)", {"bash", "$CLAUDE_PROJECT_DIR/scripts/x.sh"}},
        {R"(a\ b)", {"a b"}},
        {"a#b", {"a#b"}},
        {R"(\$HOME/x.sh)", {M + "HOME/x.sh"}},
        {R"("\$a\`\"\\\n")", {M + "a`\"\\\\n"}},
        {R"('a\b' "c'd")", {"a\\b", "c'd"}},
        {"a\rb\fc", {"a\rb\fc"}},
        // CR LF is one character, and not a separator.
        {"a\r\nb", {"a\r\nb"}},
        // A quote with a combining mark is no quote.
        {"a'\xCC\x81 b", {"a'\xCC\x81", "b"}},
        {"env FOO=1 bash -o pipefail /x/qev-hook.sh", {"env", "FOO=1", "bash", "-o", "pipefail", "/x/qev-hook.sh"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ShellCommandWords::split(c.line), c.words) << c.line;
}

TEST(ShellCommandWords, RefusesWhatItDoesNotModel) {
    for (const char* line : {"a; b", "a && b", "a | b", "a > f", "a < f", "(a)", "echo $(id)", "echo `id`", "\"$(id)\"",
                             "\"`id`\"", "# comment", "'$HOME/x.sh'", "'open", "\"open", "a\\"})
        EXPECT_EQ(ShellCommandWords::split(line), std::nullopt) << line;
}

TEST(ShellCommandWords, ExpandsOnlyHomeAndTheProjectFolder) {
    struct Case {
        std::string word;
        std::optional<std::string> expanded;
    };
    const Case cases[] = {
        {"$CLAUDE_PROJECT_DIR/scripts/x.sh", "/p/scripts/x.sh"},
        {"${CLAUDE_PROJECT_DIR}/x", "/p/x"},
        {"$HOME/x.sh", "/h/x.sh"},
        {"${HOME}/x.sh", "/h/x.sh"},
        {"$HOMEX", "/hX"},
        {"~", "/h"},
        {"~/bin/x.sh", "/h/bin/x.sh"},
        {"~ana/x", "~ana/x"},
        {"a/~/b", "a/~/b"},
        {M + "HOME/x.sh", "$HOME/x.sh"},
        {"$PATH/x", std::nullopt},
        {"$1", std::nullopt},
        {"${HOME", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ShellCommandWords::expand(c.word, "/h", "/p"), c.expanded) << c.word;
    EXPECT_EQ(ShellCommandWords::expand("$CLAUDE_PROJECT_DIR/x", "/h", "/p$q"), std::nullopt);
    // The folder's "$" must not smuggle in another variable.
    EXPECT_EQ(ShellCommandWords::expand("$CLAUDE_PROJECT_DIR/x", "/h", "/p$HOME"), std::nullopt);
    EXPECT_EQ(ShellCommandWords::expand("/abs/x", "/h", "/p$q"), "/abs/x");
}

TEST(ShellCommandWords, SplitThenExpandAsAHookLineIsRead) {
    for (const char* line : {"bash $HOME/x.sh", "bash \"$HOME/x.sh\"", "bash ${HOME}/x.sh"}) {
        auto words = ShellCommandWords::split(line);
        ASSERT_TRUE(words) << line;
        EXPECT_EQ(ShellCommandWords::expand(words->at(1), "/h", "/p"), "/h/x.sh") << line;
    }
}
