/*
 * Tests the path rules that decide which repository files are protected, what source kind a path
 * gets, and which folders a walk may enter. It also tests how file text is redacted and bounded
 * before it becomes searchable. Each path is handed to the rules as its slash-separated parts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "qevkit/workspace/index/private_workspace_source_rules.h"

namespace {

namespace Rules = qevkit::PrivateWorkspaceSourceRules;
using qevkit::PrivateWorkspaceSourceKind;

// Splits on every '/' and keeps empty parts: "a//b" gives "a", "" and "b", and "" gives one empty
// part.
std::vector<std::string> rulePathParts(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        out.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return out;
}

TEST(PrivateWorkspaceSourceRulesTest, FilesByPathTakeTheirKindOrAreRefused) {
    struct Case {
        const char* path;
        bool isProtected;
        std::optional<PrivateWorkspaceSourceKind> kind;
    };
    using K = PrivateWorkspaceSourceKind;
    // Protection and kind are separate answers. A protected file such as .env.example can still
    // have a kind, and nullopt marks a path that gets no kind.
    const Case cases[] = {
        {"src/secret_notes.md", true, K::repositoryFile},
        {"config/.env.local", true, K::repositoryFile},
        {"certs/server.pem", true, K::repositoryFile},
        {"AuthKey.p8", true, K::repositoryFile},
        {".git/HEAD", true, K::repositoryFile},
        {".claude/settings.json", true, std::nullopt},
        {".env.example", true, K::repositoryFile},
        {"src/Credentials.swift", true, K::repositoryFile},
        {".claude/projects/p1/s.jsonl", false, K::harnessArtifact},
        {".claude/notes.md", false, std::nullopt},
        {".qev/findings/qev_1.json", false, K::qevArtifact},
        {".qev/config.json", true, std::nullopt},
        {"docs/bylaws.md", false, K::bylawArtifact},
        {"bylaw-receipts/r.json", false, K::bylawArtifact},
        {"governance-events-v2/e.json", false, K::governanceEvent},
        {".vantorel/governance-events-v2/e.json", false, K::governanceEvent},
        {"node_modules/x/index.js", false, std::nullopt},
        {"src/main.cpp", false, K::repositoryFile},
        {"README.md", false, K::repositoryFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Rules::isProtectedPath(rulePathParts(c.path)), c.isProtected);
        EXPECT_EQ(Rules::repositorySourceKind(rulePathParts(c.path)), c.kind);
    }
}

TEST(PrivateWorkspaceSourceRulesTest, FoldersAreEnteredOnlyOnTheWayToRecords) {
    const std::pair<const char*, bool> cases[] = {
        {".claude", true},
        {".claude/projects", true},
        {".claude/projects/p1", true},
        {".claude/ide", false},
        {".qev", true},
        {".qev/findings", true},
        {".qev/cache", false},
        {".config", true},
        {".config/other", false},
        {"node_modules", false},
        {"src/DerivedData", false},
        {"a/b/__pycache__", false},
        {"build", false},
        {".git", false},
        {"src", true},
        {".local/share/opencode", true},
    };
    // An empty part list, which is the repository root, may be entered.
    EXPECT_TRUE(Rules::mayTraverseRepositoryDirectory({}));
    for (const auto& [path, entered] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Rules::mayTraverseRepositoryDirectory(rulePathParts(path)), entered);
    }
    // These counts pin the sizes of the rule tables, so adding or dropping an entry must update
    // this test.
    EXPECT_EQ(Rules::generatedArtifactDirectories().size(), 22u);
    EXPECT_EQ(Rules::compiledRedactionPatterns().size(), 3u);
}

TEST(PrivateWorkspaceSourceRulesTest, SettingLinesBearersAndKeysAreRedacted) {
    // The whole setting is replaced, leading spaces included, up to its trailing comment. The next
    // line is untouched.
    EXPECT_EQ(Rules::safeSearchableText("  github_token = abc123 # from the vault\nplain line\n"),
              "[redacted]# from the vault\nplain line\n");
    // CRLF line ends become LF, and the API_KEY setting with its value is redacted.
    EXPECT_EQ(Rules::safeSearchableText("API_KEY: xyz\r\nok\r\n"), "[redacted]\nok\n");
    // Only the bearer credential is replaced; the header name stays searchable.
    EXPECT_EQ(Rules::safeSearchableText("Authorization: Bearer abcdefgh12345"), "Authorization: [redacted]");
    EXPECT_EQ(Rules::safeSearchableText("use sk-abcdefgh1234 or vld_12345678 and VLI-abcdefghij"),
              "use [redacted] or [redacted] and [redacted]");
    // "sk-abc" is too short to match the key pattern, so it stays.
    EXPECT_EQ(Rules::safeSearchableText("short sk-abc stays"), "short sk-abc stays");
    // "settings" is not taken as a secret key name, so only the CRLF changes.
    EXPECT_EQ(Rules::safeSearchableText("no settings: here\r\n"), "no settings: here\n");
    // Outside ASCII, case folding lets other letters match: "ſ" folds to "s".
    EXPECT_EQ(Rules::safeSearchableText("\u017Fecret = hunter2"), "[redacted]");
}

TEST(PrivateWorkspaceSourceRulesTest, BinaryInvalidAndLongTextsAreBounded) {
    EXPECT_EQ(Rules::safeSearchableText(""), "");
    // Text with a NUL byte is treated as binary and yields no searchable text.
    EXPECT_EQ(Rules::safeSearchableText(std::string("abc\0def", 7)), "");
    // A lone UTF-8 lead byte makes the text invalid, and invalid text yields nothing.
    EXPECT_EQ(Rules::safeSearchableText("caf\xC3"), "");
    // 65,535 ASCII bytes and a two-byte "é": the cut splits the "é".
    std::string text(65'535, 'a');
    text.append("\xC3\xA9tail");
    std::string expected(65'535, 'a');
    // The cut at 65,536 bytes leaves a lone 0xC3, which becomes U+FFFD (three bytes), so the
    // result is 65,538 bytes.
    expected.append("\xEF\xBF\xBD");
    EXPECT_EQ(Rules::safeSearchableText(text), expected);
    // Pure ASCII is cut at exactly 65,536 bytes with nothing appended.
    EXPECT_EQ(Rules::safeSearchableText(std::string(70'000, 'b')).size(), 65'536u);
}

}  // namespace
