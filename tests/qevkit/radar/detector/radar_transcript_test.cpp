/*
 * Checks the transcript reader, which turns JSONL lines into a RadarTrace. It takes a contact from
 * a transcript path, maps user text, tool uses, tool results and assistant text to activities, and
 * fills the session, cwd, branch and last event time from line fields. Helpers build each line
 * type with a timestamp counted in seconds from a fixed start. Also covered: reading only the tail
 * of a file, order-independent call signatures, failure digests that ignore digits, and text
 * cleaning.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/radar/detector/radar_transcript_trace.h"
#include "support/test_env.h"

namespace {

using qevkit::RadarActivity;
using qevkit::RadarContactID;
namespace Trace = qevkit::RadarTranscriptTrace;

const qevkit::TimePoint kTraceStart{std::chrono::seconds{1'800'000'000}};

std::string traceStamp(int second) {
    // Formats the instant as a UTC internet date-time string with whole seconds, the form the
    // parser reads back.
    return qevkit::InternetDateTime::utcSeconds(kTraceStart + std::chrono::seconds{second});
}

std::string userText(int second, const std::string& text) {
    return nlohmann::json{{"type", "user"}, {"timestamp", traceStamp(second)}, {"message", {{"content", text}}}}.dump();
}

// A tool use is an assistant line with one tool_use block. Its id is what a later tool_result
// refers to.
std::string toolUse(int second, const std::string& id, const std::string& tool, const nlohmann::json& input) {
    return nlohmann::json{
        {"type", "assistant"},
        {"timestamp", traceStamp(second)},
        {"message",
         {{"content", nlohmann::json::array({{{"type", "tool_use"}, {"id", id}, {"name", tool}, {"input", input}}})}}}}
        .dump();
}

// isError is JSON, so a test can pass either a real boolean or the string "true".
std::string toolResult(int second, const std::string& id, const nlohmann::json& isError, const std::string& text) {
    return nlohmann::json{
        {"type", "user"},
        {"timestamp", traceStamp(second)},
        {"message",
         {{"content",
           nlohmann::json::array(
               {{{"type", "tool_result"}, {"tool_use_id", id}, {"is_error", isError}, {"content", text}}})}}}}
        .dump();
}

std::string assistantText(int second) {
    return nlohmann::json{{"type", "assistant"},
                          {"timestamp", traceStamp(second)},
                          {"message", {{"content", nlohmann::json::array({{{"type", "text"}, {"text", "done"}}})}}}}
        .dump();
}

TEST(RadarTranscriptTest, ContactsFromPaths) {
    // Under subagents, the folder above gives the session and "agent-<x>" gives the agent "x".
    // Outside subagents the whole stem is the session, even when it starts with "agent-".
    EXPECT_EQ(Trace::contactFromPath("/h/.claude/projects/p/abc/subagents/agent-7f.jsonl"),
              (RadarContactID{"claude_code", "abc", "7f"}));
    EXPECT_EQ(Trace::contactFromPath("/h/.claude/projects/p/abc.jsonl"),
              (RadarContactID{"claude_code", "abc", std::nullopt}));
    EXPECT_EQ(Trace::contactFromPath("/h/p/x/agent-1.jsonl"), (RadarContactID{"claude_code", "agent-1", std::nullopt}));
}

TEST(RadarTranscriptTest, LinesBecomeActivities) {
    const std::string home = "/home/ana";
    // The set mixes valid events with an empty object, a summary, a JSON array, plain text and a
    // user line without a timestamp. Three of these count as skipped lines.
    const std::string lines[] = {
        userText(0, "fix it"),
        "{}",
        R"({"type":"summary","summary":"x"})",
        "[1,2]",
        "plain text",
        R"({"type":"user","message":{"content":"no time"}})",
        toolUse(1, "t1", "Edit", {{"new_string", "b"}, {"file_path", "/home/ana/p/a.txt"}, {"old_string", "a"}}),
        toolResult(2, "t1", true, "failed at line 12"),
        toolUse(3, "t2", "Bash", {{"command", "cd /home/ana/p && make\nsecond line"}}),
        toolResult(4, "t2", "true", "ok"),
        toolUse(5, "t3", "Read", {{"path", "/x"}}),
        assistantText(6),
        R"({"type":"assistant","timestamp":")" + traceStamp(7) +
            R"(","sessionId":"real","cwd":"/home/ana/p","gitBranch":"main","message":{"content":[{"type":"thinking"}]}})",
    };
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\n";
    const auto trace = Trace::parse(bytes, {"claude_code", "from-path", std::nullopt}, false, home);

    EXPECT_EQ(trace.contact.session, "real");
    EXPECT_EQ(trace.cwd, "/home/ana/p");
    EXPECT_EQ(trace.branch, "main");
    EXPECT_EQ(trace.reading, qevkit::RadarTraceReading::partial("skipped_lines:3"));
    EXPECT_EQ(trace.lastEventAt, kTraceStart + std::chrono::seconds{7});
    ASSERT_EQ(trace.activities.size(), 5u);
    EXPECT_EQ(trace.activities[0].kind, RadarActivity::Kind::prompt);
    // The Edit subject is its file path shortened to "~". Its failure digest matches one for a
    // different line number, so digits are masked.
    EXPECT_EQ(trace.activities[1].subject, "~/p/a.txt");
    EXPECT_EQ(trace.activities[1].outcome.kind, RadarActivity::Outcome::Kind::failed);
    const nlohmann::json otherLine = "failed at line 99";
    EXPECT_EQ(trace.activities[1].outcome.digest, Trace::failureDigest(&otherLine));
    // A Bash subject keeps only the first line of the command, with the home path shortened.
    EXPECT_EQ(trace.activities[2].subject, "cd ~/p && make");
    EXPECT_EQ(trace.activities[2].outcome, RadarActivity::Outcome::succeeded());  // "true" is no boolean
    // The Read has no result line, so its call stays pending. The plain assistant text after it
    // ends the turn.
    EXPECT_EQ(trace.activities[3].outcome, RadarActivity::Outcome::pending());
    EXPECT_EQ(trace.activities[4].kind, RadarActivity::Kind::turnEnd);
    EXPECT_EQ(trace.capabilities.rawValue, 3);
}

TEST(RadarTranscriptTest, TailsSignaturesAndCleanText) {
    const std::string home = testsupport::TestEnv::current().home;
    const std::string path = home + "/.claude/projects/p/s1.jsonl";
    std::string line = userText(0, "go");
    std::string bytes;
    while (bytes.size() + line.size() + 1 + 20 <= Trace::maxTailBytes) bytes += line + "\n";
    // An object without a type fills the rest: ignored, never counted.
    bytes += R"({"pad":")" + std::string(Trace::maxTailBytes - bytes.size() - 11, ' ') + "\"}\n";
    ASSERT_EQ(bytes.size(), Trace::maxTailBytes);
    testsupport::writeFile(path, bytes);
    // A file of exactly maxTailBytes is read in full. One extra leading byte makes only the tail
    // readable, and a missing file is not a regular file.
    EXPECT_EQ(Trace::read(path, home).reading, qevkit::RadarTraceReading::read());
    testsupport::writeFile(path, "x" + bytes);
    EXPECT_EQ(Trace::read(path, home).reading, qevkit::RadarTraceReading::partial("tail_only"));
    EXPECT_EQ(Trace::read(home + "/none.jsonl", home).reading,
              qevkit::RadarTraceReading::unreadable("not_a_regular_file"));

    const auto a = nlohmann::json::parse(R"({"b":1,"a":"x"})");
    const auto b = nlohmann::json::parse(R"({"a":"x","b":1})");
    // Signatures ignore key order in the input but include the tool name.
    EXPECT_EQ(Trace::signature("Edit", a), Trace::signature("Edit", b));
    EXPECT_NE(Trace::signature("Edit", a), Trace::signature("Write", a));
    const nlohmann::json arabicDigits = "line \u0661\u0662 failed";
    const nlohmann::json plainDigits = "line 7 failed";
    // The two digit forms give one digest, so digits of any script are masked.
    EXPECT_EQ(Trace::failureDigest(&arabicDigits), Trace::failureDigest(&plainDigits));

    const std::string cleaned = qevkit::RadarText::clean(std::string(250, 's'), 200);
    // Cleaning to 200 gives 199 characters plus an ellipsis, so the limit counts the ellipsis as
    // one character. Inner whitespace runs collapse to one space and the ends are trimmed.
    EXPECT_EQ(cleaned, std::string(199, 's') + "\u2026");
    EXPECT_EQ(qevkit::RadarText::clean(" \ta\nb\t ", 200), "a b");
}

}  // namespace
