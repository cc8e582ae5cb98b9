#include <gtest/gtest.h>

#include "qevkit/surfaces/json/ordered_json.h"

using namespace qevkit;

namespace {

OrderedJSON parsed(std::string_view doc) {
    auto r = OrderedJSON::parse(doc);
    EXPECT_TRUE(r.has_value()) << doc << ": " << (r ? "" : r.error().description());
    return r ? r->value : OrderedJSON();
}

// Settings files as the agents and their users leave them, already in the
// two-space layout: reading and writing back must not move a byte.
constexpr std::string_view kClaudeUserSettings = R"json({
  "$schema": "https://json.schemastore.org/claude-code-settings.json",
  "model": "opus",
  "permissions": {
    "allow": [
      "Bash(npm run lint)",
      "Read(~/.zshrc)"
    ],
    "deny": [],
    "defaultMode": "acceptEdits"
  },
  "env": {
    "MAX_THINKING_TOKENS": "31999",
    "CLAUDE_CODE_ENABLE_TELEMETRY": "0"
  },
  "hooks": {
    "UserPromptSubmit": [
      {
        "matcher": "",
        "hooks": [
          {
            "type": "command",
            "command": "bash \"$CLAUDE_PROJECT_DIR/scripts/qev-session-inject-hook.sh\"",
            "timeout": 5
          }
        ]
      }
    ],
    "Stop": [
      {
        "matcher": "",
        "hooks": [
          {
            "type": "command",
            "command": "$CLAUDE_PROJECT_DIR/tools/qev-auto/qev-hook.sh",
            "timeout": 5.0
          }
        ]
      }
    ]
  },
  "cleanupPeriodDays": 1E+2,
  "includeCoAuthoredBy": false,
  "statusLine": null,
  "note": "caf\u00e9 — \/ \t tab"
}
)json";

constexpr std::string_view kLocalSettings = R"json({
  "permissions": {
    "allow": [
      "WebFetch(domain:docs.qt.io)"
    ]
  },
  "enableAllProjectMcpServers": true,
  "ratio": -0.50
}
)json";

}  // namespace

TEST(OrderedJSON, RealSettingsFilesRoundTripByteForByte) {
    for (auto doc : {kLocalSettings}) EXPECT_EQ(parsed(doc).document(), doc);
    // The user file holds escapes that are written back as their characters:
    // only those bytes change.
    std::string expected(kClaudeUserSettings);
    const std::string escaped = R"("caf\u00e9 — \/ \t tab")";
    expected.replace(expected.find(escaped), escaped.size(), "\"café — / \\t tab\"");
    const OrderedJSON v = parsed(kClaudeUserSettings);
    EXPECT_EQ(v.document(), expected);
    EXPECT_EQ(parsed(v.document()), v);
    EXPECT_EQ(*v.member("cleanupPeriodDays")->numberText(), "1E+2");
    EXPECT_EQ(v.members()->front().key, "$schema");
}

TEST(OrderedJSON, ADuplicateKeyKeepsBothMembersAndIsReadByTheLast) {
    auto r = OrderedJSON::parse(R"({"a": 1, "b": {"c": true}, "a": 2})");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->sawDuplicateKey);
    ASSERT_EQ(r->value.members()->size(), 3u);
    EXPECT_EQ(*r->value.member("a")->numberText(), "2");
    EXPECT_EQ(r->value.document(), "{\n  \"a\": 1,\n  \"b\": {\n    \"c\": true\n  },\n  \"a\": 2\n}\n");
    // Canonically equal keys are the same key: "é" composed and decomposed.
    auto nfd = OrderedJSON::parse("{\"caf\xC3\xA9\": 1, \"cafe\xCC\x81\": 2}");
    ASSERT_TRUE(nfd);
    EXPECT_TRUE(nfd->sawDuplicateKey);
    EXPECT_EQ(*nfd->value.member("cafe\xCC\x81")->numberText(), "2");
    EXPECT_FALSE(OrderedJSON::parse(R"({"a": {"a": 1}})")->sawDuplicateKey);
}

TEST(OrderedJSON, WritesTheFixedLayout) {
    EXPECT_EQ(parsed(R"({"a":[1,{}]})").document(), "{\n  \"a\": [\n    1,\n    {}\n  ]\n}\n");
    EXPECT_EQ(parsed(R"({"e": {}, "f": []})").document(), "{\n  \"e\": {},\n  \"f\": []\n}\n");
    for (auto top : {"\"x\"", "-0", "2E+3", "1.50", "true", "null", "[]"})
        EXPECT_EQ(parsed(top).document(), std::string(top) + "\n");
    std::string q;
    OrderedJSON::quote("a\"b\\c\b\f\n\r\t\x1F\x7F/é", q);
    EXPECT_EQ(q, "\"a\\\"b\\\\c\\b\\f\\n\\r\\t\\u001f\x7F/é\"");
    EXPECT_EQ(*parsed(R"("\u00e9\ud83d\ude00\u0000")").text(), std::string("é\xF0\x9F\x98\x80\0", 7));
    EXPECT_NE(parsed("1.0"), parsed("1"));
    EXPECT_EQ(parsed("\"e\xCC\x81\""), parsed("\"\xC3\xA9\""));
}

TEST(OrderedJSON, EachErrorComesWithItsReasonAndOffset) {
    struct Case {
        std::string doc;
        std::int64_t offset;
        const char* reason;
    };
    const std::string deep257 = std::string(257, '[') + std::string(257, ']');
    const Case cases[] = {
        {"", 0, "empty document"},
        {" \n\t ", 4, "empty document"},
        {"\xEF\xBB\xBF{}", 0, "unexpected character"},
        {"01", 1, "trailing content"},
        {"trux", 0, "bad literal"},
        {"truex", 4, "trailing content"},
        {"-", 1, "bad number"},
        {"1.", 2, "bad fraction"},
        {"1e+", 3, "bad exponent"},
        {"[", 1, "unexpected end"},
        {"[1,]", 3, "unexpected character"},
        {"[1", 2, "unterminated array"},
        {"[1 2]", 3, "expected ',' or ']'"},
        {deep257, 256, "nesting too deep"},
        {R"({"a": 1,})", 8, "expected key"},
        {"{", 1, "expected key"},
        {"{1:2}", 1, "expected key"},
        {R"({"a" 1})", 5, "expected ':'"},
        {R"({"a": 1)", 7, "unterminated object"},
        {R"({"a": 1 "b"})", 8, "expected ',' or '}'"},
        {R"("abc)", 4, "unterminated string"},
        {"\"a\tb\"", 2, "raw control character in string"},
        {"\"\xC3(\"", 4, "invalid UTF-8 in string"},
        {"\"\xED\xA0\x80\"", 5, "invalid UTF-8 in string"},
        {"\"\\", 2, "unterminated escape"},
        {R"("\x")", 3, "bad escape"},
        {R"("\u12")", 3, "short \\u escape"},
        {R"("\u12G4")", 5, "bad hex digit"},
        {R"("\ud83d")", 7, "lone high surrogate"},
        {R"("\ud83d\u0041")", 13, "bad low surrogate"},
        {R"("\ude00")", 7, "lone low surrogate"},
    };
    for (const auto& c : cases) {
        auto r = OrderedJSON::parse(c.doc);
        ASSERT_FALSE(r) << c.doc;
        EXPECT_EQ(r.error(), (OrderedJSON::ParseError{c.offset, c.reason}))
            << c.doc << " gave " << r.error().description();
    }
    EXPECT_EQ((OrderedJSON::ParseError{12, "expected ':'"}).description(), "JSON parse error at byte 12: expected ':'");
}

TEST(OrderedJSON, AcceptsTheEdgesOfTheGrammar) {
    const std::string deep256 = std::string(256, '[') + std::string(256, ']');
    EXPECT_TRUE(OrderedJSON::parse(deep256));
    EXPECT_TRUE(OrderedJSON::parse("\"a\x7F b\""));
    EXPECT_TRUE(OrderedJSON::parse(" \r\n{ \"k\" : [ ] } \n"));
    EXPECT_EQ(*parsed("-0.0e-0").numberText(), "-0.0e-0");
}
