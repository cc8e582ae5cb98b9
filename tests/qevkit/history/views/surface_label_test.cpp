/*
 * Checks the label helpers. surfaceLabel folds agent strings to a display name, kestruneRoleLabel
 * passes role names through unchanged, and shortStamp and idExcerpt cut text to a length.
 */
#include <gtest/gtest.h>

#include "qevkit/history/views/surface_label.h"

namespace {

using qevkit::history::kestruneRoleLabel;
using qevkit::history::surfaceLabel;

// Matching ignores case, finds the name anywhere in the string and accepts a hyphenated spelling.
// An empty string or a lone "-" becomes "session". " - " with spaces passes through unchanged, so
// nothing is trimmed before that check.
TEST(SurfaceLabel, FoldsTheKnownAgentsAndPassesTheRestThrough) {
    const std::pair<const char*, const char*> cases[] = {
        {"cursor then claude", "Claude Code"},
        {"CODEX cli", "Codex"},
        {"my-Claude-build", "Claude Code"},
        {"OpenCode", "OpenCode"},
        {"opencode", "OpenCode"},
        {"open-code", "OpenCode"},
        {"grok", "Grok"},
        {"gemini-2", "Gemini"},
        {"ollama", "Ollama"},
        {"user", "user"},
        {"Assistant", "Assistant"},
        {"", "session"},
        {"-", "session"},
        {" - ", " - "},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(surfaceLabel(in), out) << in;
}

TEST(SurfaceLabel, RoleLabelsMatchExactly) {
    // Unlike surfaceLabel there is no case folding: "User" stays as given and empty stays empty.
    EXPECT_EQ(kestruneRoleLabel("user"), "user");
    EXPECT_EQ(kestruneRoleLabel("handoff"), "handoff");
    EXPECT_EQ(kestruneRoleLabel("User"), "User");
    EXPECT_EQ(kestruneRoleLabel(""), "");
}

TEST(SurfaceLabel, StampsAndIdsAreCut) {
    // The default cut drops the T, the seconds and the zone. Shorter input stays whole, and a
    // length of 10 keeps only the date. idExcerpt keeps at most the given count and always appends
    // an ellipsis.
    EXPECT_EQ(qevkit::history::shortStamp("2026-03-04T09:15:22Z"), "2026-03-04 09:15");
    EXPECT_EQ(qevkit::history::shortStamp("2026-03"), "2026-03");
    EXPECT_EQ(qevkit::history::shortStamp("2026-03-04T09:15:22Z", 10), "2026-03-04");
    EXPECT_EQ(qevkit::history::idExcerpt("abcdef", 10), "abcdef…");
    EXPECT_EQ(qevkit::history::idExcerpt(std::string(40, 'a'), 8), "aaaaaaaa…");
}

}  // namespace
