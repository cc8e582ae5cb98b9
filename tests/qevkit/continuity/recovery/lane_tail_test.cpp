// The end of a lane's transcript: last call, ledgers and writes in flight.
#include "qevkit/continuity/recovery/lane_tail.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/test_env.h"

using qevkit::ContinuityRecovery::LaneTail;
using qevkit::ContinuityRecovery::laneTail;

namespace {

std::string home() { return testsupport::TestEnv::current().home; }

std::string use(const std::string& id, const std::string& name, nlohmann::json input,
                const char* ts = "2026-03-01T09:05:00.250Z") {
    return nlohmann::json{
        {"timestamp", ts},
        {"message", {{"content", {{{"type", "tool_use"}, {"id", id}, {"name", name}, {"input", input}}}}}}}
        .dump();
}
std::string result(const std::string& id) {
    return nlohmann::json{{"message", {{"content", {{{"type", "tool_result"}, {"tool_use_id", id}}}}}}}.dump();
}

}  // namespace

TEST(LaneTail, LastCallPendingWritesAndLedgers) {
    const std::string wt = home() + "/w/app";
    const std::string transcript = home() + "/t.jsonl";
    testsupport::writeFile(transcript, use("1", "Edit", {{"file_path", wt + "/src/a.cpp"}}) + "\n" + result("1") +
                                           "\n" + use("2", "Read", {{"file_path", "docs/plan.tasks.md"}}) + "\n" +
                                           use("3", "Read", {{"file_path", "/elsewhere/x.tasks.md"}}) + "\n" +
                                           "not json\n" + use("4", "Write", {{"file_path", "./src/b.cpp"}}) + "\n");
    auto tail = laneTail(transcript, wt, wt + "/", 524'288);
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->ledgers, (std::vector<std::string>{"docs/plan.tasks.md", "/elsewhere/x.tasks.md"}));
    EXPECT_EQ(tail->pendingWrites, (std::set<std::string>{"src/b.cpp"}));
    ASSERT_TRUE(tail->last);
    EXPECT_EQ(tail->last->name, "Write");
    EXPECT_EQ(tail->last->target, "src/b.cpp");
    EXPECT_FALSE(tail->last->finished);
    ASSERT_TRUE(tail->last->at);
}

TEST(LaneTail, CommandTargetsAreCutAndRedacted) {
    const std::string transcript = home() + "/t.jsonl";
    const std::string command =
        "curl -H 'Authorization: Bearer sk-ant-api03-" + std::string(60, 'x') + "' " + std::string(200, 'y');
    testsupport::writeFile(transcript, use("1", "Bash", {{"command", command}}) + "\n");
    auto tail = laneTail(transcript, "/w", "/w", 524'288);
    ASSERT_TRUE(tail && tail->last && tail->last->target);
    EXPECT_EQ(tail->last->target->find("sk-ant-api03"), std::string::npos) << *tail->last->target;
    EXPECT_LE(tail->last->target->size(), 120u);

    testsupport::writeFile(transcript, use("1", "TodoWrite", {{"todos", 1}}) + "\n");
    tail = laneTail(transcript, "/w", "/w", 524'288);
    ASSERT_TRUE(tail && tail->last);
    EXPECT_FALSE(tail->last->target);
}

TEST(LaneTail, TheWindowDropsOnlyACutFirstLine) {
    const std::string transcript = home() + "/t.jsonl";
    const std::string first = use("1", "Edit", {{"file_path", "/w/a"}}) + "\n";
    const std::string second = use("2", "Read", {{"file_path", "/w/b"}}) + "\n";
    testsupport::writeFile(transcript, first + second);
    const std::size_t size = first.size() + second.size();
    auto whole = laneTail(transcript, "/w", "/w", size);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->pendingWrites, (std::set<std::string>{"a"}));  // exactly the window: read whole
    auto cut = laneTail(transcript, "/w", "/w", size - 1);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->pendingWrites.empty());  // one byte longer: the first line went
    EXPECT_EQ(cut->last->name, "Read");

    testsupport::writeFile(home() + "/empty.jsonl", "");
    auto none = laneTail(home() + "/empty.jsonl", "/w", "/w", 10);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->last);
}

TEST(LaneTail, RefusesLinksAndMissingFiles) {
    testsupport::writeFile(home() + "/real.jsonl", use("1", "Read", {{"file_path", "/w/a"}}) + "\n");
    std::filesystem::create_symlink(home() + "/real.jsonl", home() + "/link.jsonl");
    EXPECT_FALSE(laneTail(home() + "/link.jsonl", "/w", "/w", 1024));
    EXPECT_FALSE(laneTail(home() + "/gone.jsonl", "/w", "/w", 1024));
}
