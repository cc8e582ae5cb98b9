// Sub-agent briefs from a Claude Code project folder laid out on disk.
#include "qevkit/continuity/briefs/continuity_briefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "qevkit/continuity/continuity_test_paths.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "support/test_env.h"

namespace fs = std::filesystem;
using qevkit::ContinuityBrief;
using qevkit::ContinuityProject;
namespace Briefs = qevkit::ContinuityBriefs;
using continuitytest::continuityRoot;

namespace {

// A Claude Code projects folder under the test environment's home, named "-w-app" as it stands.
std::string projects() { return testsupport::TestEnv::current().home + "/.claude/projects/-w-app"; }

// A parent session "s1" that started agent "worker" with `prompt`.
std::string layOut(const std::string& prompt, const std::string& parentLines, const nlohmann::json& meta,
                   const std::string& firstRecord) {
    // Writes the parent transcript, the sub-agent's meta, and its transcript: firstRecord then a
    // later record. The `prompt` argument is not used here.
    testsupport::writeFile(projects() + "/s1.jsonl", parentLines);
    testsupport::writeFile(projects() + "/s1/subagents/worker.meta.json", meta.dump());
    testsupport::writeFile(projects() + "/s1/subagents/worker.jsonl", firstRecord + "\n{\"later\":1}\n");
    (void)prompt;
    // Returns the sub-agent transcript path, which is the input extract expects.
    return projects() + "/s1/subagents/worker.jsonl";
}

// One assistant JSONL line whose content is a single tool_use block carrying an id, a name and
// input.prompt.
std::string agentCall(const std::string& id, const std::string& prompt, const std::string& name = "Agent") {
    nlohmann::json line = {
        {"type", "assistant"},
        {"message",
         {{"content", {{{"type", "tool_use"}, {"id", id}, {"name", name}, {"input", {{"prompt", prompt}}}}}}}}};
    return line.dump();
}

// Wraps a string or a content array as message.content, the shape extract compares against the
// prompt.
std::string firstRecord(const nlohmann::json& content) {
    return nlohmann::json{{"message", {{"content", content}}}}.dump();
}

// toolUseId links the sub-agent to the parent's tool_use. There is no agentType, so the extracted
// brief has none.
const nlohmann::json kMeta = {{"toolUseId", "toolu_7"}, {"description", "Fix the parser"}, {"model", "opus"}};

}  // namespace

// The parent's first line is broken JSON that mentions toolu_7, and a toolu_1 call comes before
// the real one. The matching call is the last line, with no final line feed, and is still found.
TEST(ContinuityBriefs, ExtractsTheBriefOfASubAgent) {
    const std::string prompt = "Räume den Parser auf";  // bytes count UTF-8, not characters
    const std::string transcript = layOut(prompt,
                                          "{\"noise\": \"toolu_7\" broken\n" + agentCall("toolu_1", "other") + "\n" +
                                              agentCall("toolu_7", prompt),  // last line, no line feed
                                          kMeta, firstRecord(prompt));
    auto brief = Briefs::extract(transcript);
    ASSERT_TRUE(brief);
    EXPECT_EQ(brief->laneID, "worker");
    EXPECT_EQ(brief->toolUseId, "toolu_7");
    EXPECT_EQ(brief->parentTranscript, projects() + "/s1.jsonl");
    EXPECT_EQ(brief->bytes, static_cast<std::int64_t>(prompt.size()));
    // "Räume den Parser auf" is 20 characters, but "ä" takes two UTF-8 bytes, so the count is 21.
    EXPECT_EQ(brief->bytes, 21);
    EXPECT_EQ(brief->sha256, qevkit::sha256Hex(prompt));
    EXPECT_EQ(brief->description, "Fix the parser");
    EXPECT_EQ(brief->model, "opus");
    EXPECT_FALSE(brief->agentType);
    EXPECT_TRUE(brief->firstRecordMatches);
}

// Text parts of the first record are joined with "\n" and the image part is skipped, which
// rebuilds "part one\npart two" exactly.
TEST(ContinuityBriefs, FirstRecordMustCarryExactlyThePrompt) {
    const std::string prompt = "part one\npart two";
    const std::string parent = agentCall("toolu_7", prompt) + "\n";
    auto matches = [&](const std::string& record) {
        auto brief = Briefs::extract(layOut(prompt, parent, kMeta, record));
        return brief ? std::optional(brief->firstRecordMatches) : std::nullopt;
    };
    const nlohmann::json parts = {
        {{"type", "text"}, {"text", "part one"}}, {{"type", "image"}}, {{"type", "text"}, {"text", "part two"}}};
    EXPECT_EQ(matches(firstRecord(parts)), true);
    EXPECT_EQ(matches(firstRecord(prompt + " ")), false);  // no trimming
    EXPECT_EQ(matches("not json"), false);                 // still a brief
}

// Briefs::prompt searches nested JSON for a tool_use with the id and an agent-like name. It skips
// the outer Bash block and returns the prompt of the nested Task block.
TEST(ContinuityBriefs, NoBriefWithoutItsPieces) {
    const std::string parent = agentCall("toolu_7", "p") + "\n";
    // A Bash call with the id is not it; an Agent call nested deeper in the same record is.
    nlohmann::json nested = {
        {"type", "tool_use"},
        {"id", "toolu_7"},
        {"name", "Bash"},
        {"input",
         {{"prompt", "no"},
          {"inner",
           {{"x", {{"type", "tool_use"}, {"id", "toolu_7"}, {"name", "Task"}, {"input", {{"prompt", "deep"}}}}}}}}}};
    testsupport::writeFile(projects() + "/nested.jsonl", nested.dump() + "\n");
    EXPECT_EQ(Briefs::prompt(projects() + "/nested.jsonl", "toolu_7"), "deep");

    EXPECT_TRUE(Briefs::extract(layOut("p", parent, kMeta, firstRecord("p"))));
    // Returns nothing for a parent's own transcript, for a missing or empty toolUseId, for a meta
    // of 1 MiB plus one byte, and for a lane name that fails isSafeComponent.
    EXPECT_FALSE(Briefs::extract(projects() + "/s1.jsonl"));  // a parent's own transcript
    nlohmann::json noId = kMeta;
    noId.erase("toolUseId");
    EXPECT_FALSE(Briefs::extract(layOut("p", parent, noId, firstRecord("p"))));
    nlohmann::json emptyId = kMeta;
    emptyId["toolUseId"] = "";
    EXPECT_FALSE(Briefs::extract(layOut("p", parent, emptyId, firstRecord("p"))));
    layOut("p", parent, kMeta, firstRecord("p"));
    testsupport::writeFile(projects() + "/s1/subagents/worker.meta.json", std::string(1024 * 1024 + 1, ' '));
    EXPECT_FALSE(Briefs::extract(projects() + "/s1/subagents/worker.jsonl"));
    // Names that could not be a folder of ours.
    testsupport::writeFile(projects() + "/s1/subagents/wörker.jsonl", "{}");
    EXPECT_FALSE(Briefs::extract(projects() + "/s1/subagents/wörker.jsonl"));
    // Empty, ".", "..", spaces, slashes and non-ASCII names are rejected, and so is anything over
    // 128 bytes; exactly 128 bytes passes.
    for (const char* bad : {"", ".", "..", "a b", "a/b", "wörker"}) EXPECT_FALSE(Briefs::isSafeComponent(bad)) << bad;
    EXPECT_FALSE(Briefs::isSafeComponent(std::string(129, 'a')));
    EXPECT_TRUE(Briefs::isSafeComponent(std::string(128, 'a')));
}

// Recording twice succeeds and leaves one file with mode 0600. Slashes in the stored JSON are
// escaped as "\/".
TEST(ContinuityBriefs, RecordsAndLoadsPrivately) {
    const ContinuityProject app{"0123456789abcdef", "app", std::nullopt};
    ContinuityBrief brief{"worker", "toolu_7", "/p/s1.jsonl", std::string(64, 'a'), 3, "d", std::nullopt, "m", false};
    ASSERT_TRUE(Briefs::record(brief, app, continuityRoot()));
    ASSERT_TRUE(Briefs::record(brief, app, continuityRoot()));  // twice: one file, same content
    const std::string file = Briefs::briefPath("worker", app, continuityRoot());
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_NE(testsupport::readFile(file).find(R"("\/p\/s1.jsonl")"), std::string::npos);
    EXPECT_EQ(Briefs::load("worker", app, continuityRoot()), brief);

    // A stored brief without "model" still loads with no model, but one without
    // "firstRecordMatches" fails to load, so that member is required.
    auto stored = nlohmann::json::parse(testsupport::readFile(file));
    stored.erase("model");
    testsupport::writeFile(file, stored.dump());
    auto loaded = Briefs::load("worker", app, continuityRoot());
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->model);
    stored.erase("firstRecordMatches");
    testsupport::writeFile(file, stored.dump());
    EXPECT_FALSE(Briefs::load("worker", app, continuityRoot()));

    // An unsafe laneID makes record return true without writing anything, and load with that name
    // returns nothing.
    brief.laneID = "../escape";
    ASSERT_TRUE(Briefs::record(brief, app, continuityRoot()));  // refused quietly
    EXPECT_FALSE(fs::exists(continuityRoot() + "/" + app.id + "/escape"));
    EXPECT_FALSE(Briefs::load("../escape", app, continuityRoot()));
}
