/*
 * Tests pin the exact text fileText writes. It is "---", then one line of JSON front matter with
 * sorted keys, then "---", then the body verbatim. Optional fields add keys only when set, and
 * equality follows the whole text.
 */
#include "qevkit/directives/record/autonomous_directive.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace qevkit;

namespace {
// Repo-lane routing with no target, orchestrator, commit, file or line. The body holds a "---"
// line of its own to show it is copied unchanged.
AutonomousDirective minimal() {
    AutonomousDirective d;
    d.id = "vld-0123456789abcdef";
    d.kind = AutonomousDirective::Kind::fix;
    d.severity = "HIGH";
    d.repoRoot = "/work/app";
    d.lane = "repo-app";
    d.reviewId = "r1";
    d.title = "T";
    d.panel = "complete";
    d.routing = AutonomousDirective::Routing::repoLane;
    d.body = "# body\n---\nmore\n";
    return d;
}
}  // namespace

TEST(AutonomousDirective, MinimalFrontMatterHasElevenKeysAndExactFileText) {
    const AutonomousDirective d = minimal();
    // The eleven keys include schema and an empty raised_by array even with no raisers.
    EXPECT_EQ(d.frontMatter().size(), 11u);
    EXPECT_EQ(d.fileText(),
              "---\n"
              "{\"id\":\"vld-0123456789abcdef\",\"kind\":\"fix\",\"lane\":\"repo-app\",\"panel\":\"complete\","
              "\"raised_by\":[],\"repo_root\":\"/work/app\",\"review_id\":\"r1\",\"routing\":\"repo-lane\","
              "\"schema\":\"vl.directive/1\",\"severity\":\"HIGH\",\"title\":\"T\"}\n"
              "---\n"
              "# body\n---\nmore\n");
}

TEST(AutonomousDirective, FullFrontMatterSortsKeysAtBothLevels) {
    AutonomousDirective d = minimal();
    d.kind = AutonomousDirective::Kind::panelDown;
    d.routing = AutonomousDirective::Routing::agent;
    d.issueFingerprint = "fp";
    d.commit = "abc1234";
    d.file = "src/a.c";
    d.line = 12;
    d.raisedBy = {"duz", "zizev"};
    d.target = AutonomousDirective::Target{"s-1", "main", "/work/app"};
    d.orchestratorSessionId = "s-1";
    const std::string text = d.fileText();
    // Skips the opening "---\n" and stops at the first closing delimiter, which comes before the
    // body's own "---".
    const std::string front = text.substr(4, text.find("\n---\n") - 4);
    // Nested objects are sorted too. orchestratorSessionId appears as orchestrator.session_id, and
    // the target fields as agent_id, cwd and session_id.
    EXPECT_EQ(
        front,
        "{\"commit\":\"abc1234\",\"file\":\"src/a.c\",\"id\":\"vld-0123456789abcdef\",\"issue_fingerprint\":\"fp\","
        "\"kind\":\"panel-down\",\"lane\":\"repo-app\",\"line\":12,\"orchestrator\":{\"session_id\":\"s-1\"},"
        "\"panel\":\"complete\",\"raised_by\":[\"duz\",\"zizev\"],\"repo_root\":\"/work/app\","
        "\"review_id\":\"r1\",\"routing\":\"agent\",\"schema\":\"vl.directive/1\",\"severity\":\"HIGH\","
        "\"target\":{\"agent_id\":\"main\",\"cwd\":\"/work/app\",\"session_id\":\"s-1\"},\"title\":\"T\"}");
}

TEST(AutonomousDirective, TitleEscapingKeepsSlashAndUtf8) {
    AutonomousDirective d = minimal();
    // Here the slash is left as is, unlike the state file's \/, while the quote and newline are
    // escaped and the UTF-8 bytes pass through.
    d.title = "a/b \"q\"\nnext caf\xC3\xA9";
    const std::string text = d.fileText();
    EXPECT_NE(text.find(R"("title":"a/b \"q\"\nnext caf)"
                        "\xC3\xA9"
                        R"(")"),
              std::string::npos)
        << text;
    // The front matter stays on one line whatever the fields hold.
    EXPECT_EQ(text.find('\n', 4), text.find("\n---\n"));
}

TEST(AutonomousDirective, IllFormedUtf8DoesNotCostTheFrontMatter) {
    AutonomousDirective d = minimal();
    // The invalid byte 0xFF is replaced with U+FFFD (EF BF BD) instead of failing the whole front
    // matter.
    d.repoRoot = "/work/\xFF";
    const std::string text = d.fileText();
    EXPECT_NE(text.find("\"schema\":\"vl.directive/1\""), std::string::npos);
    EXPECT_NE(text.find("/work/\xEF\xBF\xBD"), std::string::npos);
}

TEST(AutonomousDirective, EqualityIsFileTextEquality) {
    AutonomousDirective a = minimal(), b = minimal();
    EXPECT_EQ(a, b);
    // A change to the body alone is enough to make the two unequal.
    b.body += "x";
    EXPECT_NE(a, b);
}
