/*
 * Tests CodexBarUsage::parse, which turns the tool's JSON output and its exit code into either a
 * list of CodexBarProvider or a failure message. A report that is not a JSON array fails as a
 * whole. Inside an array each element is read on its own, so a malformed entry becomes a provider
 * named "unknown" with an error, and its neighbours stay intact. The tests also pin how window
 * lengths map to labels, which fields are trimmed, and which source wins when two give the same
 * field.
 */
#include "qevkit/usage/spend/codexbar_usage.h"

#include <gtest/gtest.h>

#include "qevkit/foundation/core/iso_timestamp.h"

namespace {

using qevkit::CodexBarProvider;
using qevkit::CodexBarUsage::parse;

constexpr const char* kReportError = "Vantorel couldn't read this provider's report";
constexpr const char* kLimitsError = "Vantorel couldn't read this provider's limits";
constexpr const char* kToolError = "CodexBar could not read this provider";

// The one provider a one-element report gives.
CodexBarProvider onlyProvider(const std::string& element) {
    // Exit code 0 is passed because a code appears only in a whole-report failure, which a
    // one-element array never gives.
    const auto result = parse("[" + element + "]", 0);
    EXPECT_TRUE(result.providers.has_value()) << element;
    // On a failed parse or an unexpected count, a default provider comes back so the caller's
    // checks fail instead of reading past the list.
    if (!result.providers || result.providers->size() != 1) return {};
    return result.providers->front();
}

TEST(CodexBarUsageTest, ReportsThatAreNoArrayFailWithTheExitCode) {
    // Empty text, objects, scalars and truncated JSON all fail with the exit code in the message.
    // An empty array yields an empty provider list, not a failure.
    for (const std::string out : {"", "{}", "42", "\"text\"", "not json", "[1,"}) {
        const auto result = parse(out, 3);
        EXPECT_FALSE(result.providers.has_value()) << out;
        EXPECT_EQ(result.failure, "CodexBar exited 3 without a report Vantorel could read") << out;
    }
    EXPECT_EQ(parse("[]", 0).providers, std::vector<CodexBarProvider>{});
}

TEST(CodexBarUsageTest, EntriesByTheirShape) {
    struct Case {
        std::string element;
        std::string provider;
        std::optional<std::string> error;
        std::size_t windows;
    };
    // Several shapes give kReportError: non-object elements, a blank provider name, and a usage or
    // pace field of the wrong type. kLimitsError comes when usage yields no readable window, for
    // example one without usedPercent or at 2000000 percent. One good window, such as 150 percent,
    // clears that error even beside a bad extra entry. Error text is trimmed, and a blank or
    // non-string error falls back to kToolError. A non-blank provider name is kept untrimmed.
    const std::vector<Case> cases = {
        {"7", "unknown", kReportError, 0},
        {"\"codex\"", "unknown", kReportError, 0},
        {R"({"provider":"claude","usage":{"primary":{"usedPercent":"12"}}})", "claude", kReportError, 0},
        {R"({"provider":"   ","usage":7})", "unknown", kReportError, 0},
        {R"({"provider":" codex ","usage":{"extraRateWindows":{}}})", " codex ", kReportError, 0},
        {R"({"provider":"codex","pace":{"primary":{"summary":3}}})", "codex", kReportError, 0},
        {R"({"provider":"codex"})", "codex", std::nullopt, 0},
        {R"({"provider":"codex","usage":null,"error":null})", "codex", std::nullopt, 0},
        {R"({"provider":"codex","usage":{"primary":{"windowMinutes":300}}})", "codex", kLimitsError, 0},
        {R"({"provider":"codex","usage":{"extraRateWindows":[5]}})", "codex", kLimitsError, 0},
        {R"({"provider":"codex","usage":{"primary":{"usedPercent":2000000}}})", "codex", kLimitsError, 0},
        {R"({"provider":"codex","usage":{"primary":{"usedPercent":150},"extraRateWindows":[5]}})", "codex",
         std::nullopt, 1},
        {R"({"provider":"codex","error":"  signed out  "})", "codex", "signed out", 0},
        {R"({"provider":"codex","error":{}})", "codex", kToolError, 0},
        {R"({"provider":"codex","error":12})", "codex", kToolError, 0},
        {R"({"provider":"codex","error":{"message":" "}})", "codex", kToolError, 0},
        {R"({"provider":"codex","error":{"message":"expired"},"usage":{"primary":{"usedPercent":5}}})", "codex",
         "expired", 1},
    };
    for (const auto& c : cases) {
        const CodexBarProvider p = onlyProvider(c.element);
        EXPECT_EQ(p.provider, c.provider) << c.element;
        EXPECT_EQ(p.errorMessage, c.error) << c.element;
        EXPECT_EQ(p.allWindows().size(), c.windows) << c.element;
    }
}

TEST(CodexBarUsageTest, WindowLengthsAndTheirLabels) {
    // Lengths under a minute or far beyond a month read as Current window. 300 reads as 5-hour,
    // 1440 as Daily, 10080 as Weekly and 40320 as Monthly. Other whole hours read as N-hour and
    // the rest as N-minute. 299.5 still counts as 5-hour.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0.4", "Current window"}, {"299.5", "5-hour"}, {"90", "90-minute"},       {"1440", "Daily"},
        {"2880", "48-hour"},       {"10080", "Weekly"}, {"40320", "Monthly"},      {"20000000", "Current window"},
        {"1", "1-minute"},         {"60", "1-hour"},    {"40319", "40319-minute"},
    };
    for (const auto& [minutes, label] : cases) {
        const auto p =
            onlyProvider(R"({"provider":"c","usage":{"primary":{"usedPercent":1,"windowMinutes":)" + minutes + "}}}");
        ASSERT_TRUE(p.primary) << minutes;
        EXPECT_EQ(p.primary->label(), label) << minutes;
    }
    // A window without windowMinutes also reads as Current window.
    EXPECT_EQ(onlyProvider(R"({"provider":"c","usage":{"primary":{"usedPercent":1}}})").primary->label(),
              "Current window");
}

TEST(CodexBarUsageTest, ReadsEveryFieldItKnows) {
    // One provider with every known field, plus an unknown key that parsing must ignore.
    const auto p = onlyProvider(R"({
        "provider": "claude",
        "pace": {"primary": {"summary": " on pace "}, "secondary": {"summary": "  "}},
        "usage": {
            "primary": {"usedPercent": 150, "windowMinutes": 300, "resetsAt": "2026-05-01T09:30:00.250+02:00"},
            "secondary": {"usedPercent": 10, "resetsAt": "2026-05-01 09:30:00Z"},
            "tertiary": {"usedPercent": 10, "resetsAt": "2026-05-01T09:30Z"},
            "loginMethod": " ",
            "accountEmail": "a@b.example",
            "identity": {"loginMethod": " oauth ", "accountEmail": "other@b.example"},
            "extraRateWindows": [
                {"title": "  ", "window": {"usedPercent": 3, "windowMinutes": 1440}},
                {"title": " Opus ", "window": {"usedPercent": 4}},
                {"title": "no window"},
                {"title": "unusable", "window": {"windowMinutes": 60}}
            ]
        },
        "credits": {"remaining": 12.5},
        "unknownKey": {"anything": [1, 2]}
    })");
    EXPECT_EQ(p.provider, "claude");
    // Pace summaries are trimmed and blank ones are dropped, so only "on pace" remains.
    EXPECT_EQ(p.paceSummaries, std::vector<std::string>{"on pace"});
    ASSERT_TRUE(p.primary);
    EXPECT_EQ(p.primary->usedPercent, 150);
    EXPECT_EQ(p.primary->windowMinutes, 300);
    // The offset is applied, so 09:30 at +02:00 equals 07:30Z. The secondary value, with a space
    // separator, and the tertiary value, without seconds, are not read at all.
    EXPECT_EQ(p.primary->resetsAt, qevkit::IsoTimestamp::parseInternetDateTime("2026-05-01T07:30:00.250Z"));
    ASSERT_TRUE(p.secondary && p.tertiary);
    EXPECT_FALSE(p.secondary->resetsAt);
    EXPECT_FALSE(p.tertiary->resetsAt);
    // The identity login method wins over the blank top-level one and is trimmed. For the account
    // label, the top-level email wins over the identity one.
    EXPECT_EQ(p.loginMethod, "oauth");
    EXPECT_EQ(p.accountLabel, "a@b.example");
    EXPECT_EQ(p.creditsRemaining, 12.5);
    EXPECT_FALSE(p.errorMessage);
    std::vector<std::string> labels;
    for (const auto& w : p.allWindows()) labels.push_back(w.label);
    // allWindows lists primary, secondary, tertiary, then the extras in order. A blank extra title
    // falls back to the length label, and extras with no usable window are dropped.
    EXPECT_EQ(labels, (std::vector<std::string>{"5-hour", "Current window", "Current window", "Daily", "Opus"}));
}

TEST(CodexBarUsageTest, OneBadEntryLeavesTheOthers) {
    // The bare 3 becomes an unknown provider in its own place, so the positions and the count of
    // three are kept.
    const auto result = parse(R"([{"provider":"a"}, 3, {"provider":"b","usage":{"primary":{"usedPercent":9}}}])", 2);
    ASSERT_TRUE(result.providers);
    ASSERT_EQ(result.providers->size(), 3u);
    EXPECT_TRUE((*result.providers)[0].readable());
    EXPECT_EQ((*result.providers)[1].provider, "unknown");
    EXPECT_EQ((*result.providers)[2].primary->usedPercent, 9);
}

}  // namespace
