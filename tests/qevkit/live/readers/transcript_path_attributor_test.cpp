/*
 * Tests TranscriptPathAttributor::attributedDirtyPaths. It reads the last window bytes of a JSONL
 * transcript through a LiveTranscriptReader and finds the tool_use entries of editing and shell
 * tools. It normalises their paths against the cwd inside the root and returns, sorted, the dirty
 * paths those entries name. Per transcript it keeps a tail state, so an unchanged file is only
 * stat'ed and appended lines are read with a 64-byte anchor before the old end. A rewrite, a
 * truncation or another cwd forces a full read of the window. Kept states are trimmed to the 256
 * most recently used.
 */
#include "qevkit/live/readers/transcript_path_attributor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "qevkit/live/readers/live_transcript_reader.h"
#include "support/test_env.h"

using qevkit::LiveTranscriptReader;
using qevkit::TranscriptPathAttributor;
using Paths = std::vector<std::string>;
using nlohmann::json;

namespace {

// Builds one assistant line, with cwd "/repo", holding a single tool_use block with the given tool
// name and input.
std::string toolUse(const std::string& name, json input) {
    json line = {
        {"type", "assistant"},
        {"cwd", "/repo"},
        {"message",
         {{"role", "assistant"},
          {"content", json::array({{{"type", "tool_use"}, {"id", "toolu_1"}, {"name", name}, {"input", input}}})}}}};
    // Every helper line ends in a line feed, so concatenating them yields whole JSONL lines.
    return line.dump() + "\n";
}

std::string edit(const std::string& path) {
    return toolUse("Edit", {{"file_path", path}, {"old_string", "a"}, {"new_string", "b"}});
}

// A long tool output line; its text holds backslashes, quotes and a literal
// backslash-u, so it looks like a candidate but names no path.
std::string toolOutput(std::size_t length) {
    // The fixed chunk is repeated until the text reaches at least length bytes, so the line can
    // run somewhat over.
    std::string text;
    while (text.size() < length) text += "line \\n with \"quotes\" and C:\\users\\u01 ";
    return json({{"type", "user"}, {"content", text}}).dump() + "\n";
}

// Every test uses one transcript path under the per-test root.
std::string transcriptPath() { return testsupport::TestEnv::current().root + "/t.jsonl"; }

// append rewrites the whole file as its old bytes plus the new ones, so the file grows while its
// earlier bytes stay the same.
void append(const std::string& path, const std::string& bytes) {
    testsupport::writeFile(path, (std::filesystem::exists(path) ? testsupport::readFile(path) : "") + bytes);
}

// A reader and the attributor that keeps what it parsed, as a scan holds them.
struct Reading : LiveTranscriptReader {
    TranscriptPathAttributor attributor;
};

// The root is always "/repo"; the cwd and window default to the usual scan settings.
Paths attribute(Reading& reader, const Paths& dirty, const std::string& cwd = "/repo",
                std::uint64_t window = TranscriptPathAttributor::scanByteWindow) {
    return reader.attributor.attributedDirtyPaths(transcriptPath(), dirty, cwd, "/repo", window, reader);
}

}  // namespace

TEST(TranscriptPathAttributor, AttributesEditWriteAndShellToolCalls) {
    struct Case {
        const char* what;
        std::string transcript;
        std::string cwd;
        Paths dirty;
        Paths expected;
    };
    // Expected paths come back sorted and relative to the root, whatever order the tool calls
    // appear in.
    const Case cases[] = {
        {"absolute edit", edit("/repo/src/a.txt"), "/repo", {"src/a.txt"}, {"src/a.txt"}},
        {"edit of a clean file", edit("/repo/src/a.txt"), "/repo", {"src/b.txt"}, {}},
        {"relative to cwd", edit("src/a.txt"), "/repo/sub", {"sub/src/a.txt"}, {"sub/src/a.txt"}},
        {"climbing out of cwd", edit("../x"), "/repo/sub", {"x"}, {"x"}},
        {"outside the repository",
         edit("/elsewhere/x") + edit("/repo") + edit("/repository/x"),
         "/repo",
         {"x", "", "repository/x"},
         {}},
        {"write and notebook",
         toolUse("Write", {{"file_path", "w.md"}}) + toolUse("NotebookEdit", {{"notebook_path", "/repo/n.ipynb"}}),
         "/repo",
         {"w.md", "n.ipynb"},
         {"n.ipynb", "w.md"}},
        {"shell that writes",
         toolUse("Bash", {{"command", "rm -f a; echo hi > out.txt"}}),
         "/repo",
         {"a", "out.txt", "b"},
         {"a", "out.txt"}},
        {"shell that only reads", toolUse("Bash", {{"command", "cat a"}}), "/repo", {"a"}, {}},
        {"shell tool spelled lower", toolUse("shell", {{"command", "touch t"}}), "/repo", {"t"}, {"t"}},
        {"tool names are exact", toolUse("edit", {{"file_path", "a"}}), "/repo", {"a"}, {}},
        {"read tools change nothing", toolUse("Read", {{"file_path", "a"}}), "/repo", {"a"}, {}},
        {"a tool result is no tool use",
         json({{"type", "tool_result"}, {"name", "Edit"}, {"input", {{"file_path", "a"}}}}).dump() + "\n",
         "/repo",
         {"a"},
         {}},
        {"multi edit",
         toolUse("MultiEdit",
                 {{"file_path", "m"},
                  {"edits", json::array({{{"file_path", "e1"}}, {{"old_string", "x"}}, {{"file_path", "e2"}}})}}),
         "/repo",
         {"m", "e1", "e2"},
         {"e1", "e2", "m"}},
        {"dirty paths given with backslashes and slashes",
         edit("/repo/src/a.txt"),
         "/repo",
         {"\\src\\a.txt/"},
         {"src/a.txt"}},
        {"escaped tool_use",
         R"({"type":"tool\u005fuse","name":"Write","input":{"file_path":"esc"}})"
         "\n",
         "/repo",
         {"esc"},
         {"esc"}},
        {"tool calls among long tool output",
         toolOutput(70000) + edit("/repo/a") + toolOutput(100) + toolOutput(3000) +
             R"({"type":"tool_use","name":"Write","input":{"file_path":"\u0062"}})"
             "\n" +
             toolOutput(90000) + edit("c"),
         "/repo",
         {"a", "b", "c", "d"},
         {"a", "b", "c"}},
        {"not json",
         "{\"type\":\"tool_use\",\"name\":\"Write\",\"input\":{\"file_path\":\"cut\"\n" + edit("ok"),
         "/repo",
         {"cut", "ok"},
         {"ok"}},
    };
    // Each case gets a fresh Reading, so no tail state carries over from one case to the next.
    for (const auto& c : cases) {
        Reading reader;
        testsupport::writeFile(transcriptPath(), c.transcript);
        // Escapes in JSON keys and values are decoded before matching, as the "escaped tool_use"
        // case's expected path shows, and a line whose own type is tool_use counts even without a
        // message wrapper.
        EXPECT_EQ(reader.attributor.attributedDirtyPaths(transcriptPath(), c.dirty, c.cwd, "/repo",
                                                         TranscriptPathAttributor::scanByteWindow, reader),
                  c.expected)
            << c.what;
    }
}

TEST(TranscriptPathAttributor, NormalizesLexicallyInsideTheRoot) {
    using T = TranscriptPathAttributor;
    // A trailing slash on the root is tolerated, and "." and ".." are resolved lexically.
    EXPECT_EQ(T::normalize("src/./a/../b", "/repo", "/repo/"), "src/b");
    // Repeated and trailing slashes are collapsed, and an absolute path ignores the cwd.
    EXPECT_EQ(T::normalize("/repo//x/", "/", "/repo"), "x");
    EXPECT_EQ(T::normalize("~/x", "/repo", "/repo"), "~/x");  // no home expansion
    // A path that climbs above the root gives nullopt.
    EXPECT_EQ(T::normalize("../../etc/passwd", "/repo/a", "/repo"), std::nullopt);
    // The root itself gives nullopt, which is why an Edit of "/repo" matches no dirty path.
    EXPECT_EQ(T::normalize("/repo", "/", "/repo"), std::nullopt);
}

TEST(TranscriptPathAttributor, WindowCountsOnlyWholeLinesInsideIt) {
    std::string first = edit("/repo/a");
    std::string second = edit("/repo/b");
    testsupport::writeFile(transcriptPath(), first + second);
    const Paths dirty{"a", "b"};
    struct Case {
        std::uint64_t window;
        Paths expected;
    };
    const Case cases[] = {
        {first.size() + second.size(), {"a", "b"}},  // the whole file
        {second.size() + 5, {"b"}},                  // starts inside the first line
        {second.size(), {"b"}},                      // starts right after a line feed
        {second.size() - 3, {}},                     // starts inside the last line
    };
    // A fresh reader per case makes each window a first, full read.
    for (const auto& c : cases) {
        Reading reader;
        EXPECT_EQ(attribute(reader, dirty, "/repo", c.window), c.expected) << c.window;
    }
}

TEST(TranscriptPathAttributor, WithoutDirtyPathsTheTranscriptIsNotOpened) {
    Reading reader;
    testsupport::writeFile(transcriptPath(), edit("/repo/a"));
    EXPECT_EQ(attribute(reader, {}), Paths{});
    // With no dirty paths the call returns before opening anything and keeps no state.
    EXPECT_EQ(reader.counters().opens, 0);
    EXPECT_EQ(reader.attributor.stateCount(), 0u);
    // A missing transcript gives nothing.
    EXPECT_EQ(reader.attributor.attributedDirtyPaths(transcriptPath() + ".gone", {"a"}, "/repo", "/repo", 1024, reader),
              Paths{});
}

TEST(TranscriptPathAttributor, AppendsAreReadAloneAndRewritesFromScratch) {
    Reading reader;
    const std::string path = transcriptPath();
    const Paths dirty{"a", "b", "c", "d", "e"};
    std::string start = edit("/repo/a") + "{\"type\":\"user\",\"message\":\"no tools here\"}\n";
    testsupport::writeFile(path, start);
    EXPECT_EQ(attribute(reader, dirty), Paths{"a"});
    auto before = reader.counters();
    // The first read covers the whole file because it fits inside the default window.
    EXPECT_EQ(before.bytesRead, start.size());

    // Unchanged: one status call, nothing opened or read.
    EXPECT_EQ(attribute(reader, dirty), Paths{"a"});
    EXPECT_EQ(reader.counters().opens, before.opens);
    EXPECT_EQ(reader.counters().bytesRead, before.bytesRead);

    // Appended lines: only they (and the 64 bytes that anchor them) are read.
    std::string more = edit("/repo/b");
    append(path, more);
    EXPECT_EQ(attribute(reader, dirty), (Paths{"a", "b"}));
    // Worked number: the anchor is the 64 bytes before the old end, read again to check they are
    // unchanged, plus the appended line itself.
    EXPECT_EQ(reader.counters().bytesRead - before.bytesRead, more.size() + 64);

    // An unterminated last line counts as soon as it parses, and is read
    // again until its line feed arrives.
    std::string tail = edit("/repo/c");
    tail.pop_back();
    append(path, tail);
    EXPECT_EQ(attribute(reader, dirty), (Paths{"a", "b", "c"}));
    auto beforeNewline = reader.counters().bytesRead;
    append(path, "\n");
    EXPECT_EQ(attribute(reader, dirty), (Paths{"a", "b", "c"}));
    // The committed end stayed before the unterminated line, so this read is its 64-byte anchor
    // plus the line again plus the new line feed.
    EXPECT_EQ(reader.counters().bytesRead - beforeNewline, 64 + tail.size() + 1);

    // The same size with other bytes before the committed end is a rewrite:
    // the window is read again in full and the old lines are forgotten.
    std::string rewritten = edit("/repo/d") + edit("/repo/e");
    std::string current = testsupport::readFile(path);
    rewritten.resize(current.size() + 10, ' ');
    rewritten.back() = '\n';
    testsupport::writeFile(path, rewritten);
    auto beforeRewrite = reader.counters().bytesRead;
    EXPECT_EQ(attribute(reader, dirty), (Paths{"d", "e"}));
    // The incremental attempt reads the 64-byte anchor plus the 10 new bytes, finds a mismatch,
    // and then reads the whole rewritten file within the window.
    EXPECT_EQ(reader.counters().bytesRead - beforeRewrite, 64 + 10 + rewritten.size());

    // Truncation: read in full again.
    std::string shorter = edit("/repo/e");
    testsupport::writeFile(path, shorter);
    auto beforeTruncate = reader.counters().bytesRead;
    EXPECT_EQ(attribute(reader, dirty), Paths{"e"});
    // A smaller size skips the anchor check and goes straight to a full read.
    EXPECT_EQ(reader.counters().bytesRead - beforeTruncate, shorter.size());

    // Another working folder makes the state unusable.
    auto beforeCwd = reader.counters().bytesRead;
    EXPECT_EQ(attribute(reader, {"sub/x"}, "/repo/sub"), Paths{});
    // The full read happens again, and nothing in the transcript names sub/x.
    EXPECT_EQ(reader.counters().bytesRead - beforeCwd, shorter.size());
}

TEST(TranscriptPathAttributor, LinesLeavingTheWindowStopCounting) {
    Reading reader;
    std::string first = edit("/repo/a");
    std::string second = edit("/repo/b");
    // The window holds exactly the two lines, so any growth pushes the first line out.
    const std::uint64_t window = first.size() + second.size();
    testsupport::writeFile(transcriptPath(), first + second);
    EXPECT_EQ(attribute(reader, {"a", "b", "c"}, "/repo", window), (Paths{"a", "b"}));
    // A small append still continues the state, but the first line falls out.
    std::string third = edit("/repo/c");
    append(transcriptPath(), third);
    auto before = reader.counters().bytesRead;
    EXPECT_EQ(attribute(reader, {"a", "b", "c"}, "/repo", window), (Paths{"b", "c"}));
    // Only the new line and its 64-byte anchor are read, and "a" drops because its line now starts
    // before the window.
    EXPECT_EQ(reader.counters().bytesRead - before, third.size() + 64);
    // Growing by more than the window forces a bounded full read.
    std::string big;
    while (big.size() <= window) big += edit("/repo/d");
    append(transcriptPath(), big);
    before = reader.counters().bytesRead;
    EXPECT_EQ(attribute(reader, {"a", "b", "c", "d"}, "/repo", window), Paths{"d"});
    // The full read is bounded to window + 1 bytes, not the whole grown file, and only "d" lines
    // lie inside it.
    EXPECT_EQ(reader.counters().bytesRead - before, window + 1);
}

TEST(TranscriptPathAttributor, HostileLinesAreSkippedSafely) {
    Reading reader;
    // Nested far deeper than any call stack would survive, with a tool call
    // at the bottom: the line is refused, the ones after it still count.
    std::string deep(200'000, '[');
    // The edit's trailing line feed is cut off so the tool call stays buried inside the one deeply
    // nested line.
    deep += edit("/repo/deep").substr(0, edit("/repo/deep").size() - 1);
    deep += std::string(200'000, ']');
    // The raw bytes in this path are not valid UTF-8.
    std::string invalidUtf8 = "{\"type\":\"tool_use\",\"name\":\"Write\",\"input\":{\"file_path\":\"\xff\xfe\"}}";
    testsupport::writeFile(transcriptPath(), deep + "\n" + invalidUtf8 + "\n" + edit("/repo/ok"));
    // Both refused lines yield nothing, and the well-formed line after them is still counted.
    EXPECT_EQ(attribute(reader, {"deep", "ok"}), (Paths{"ok"}));
}

TEST(TranscriptPathAttributor, KeepsTheMostRecentlyUsedStates) {
    TranscriptPathAttributor attributor;
    // The 513th keep triggers the trim.
    for (int i = 0; i < 513; ++i) {
        qevkit::TranscriptTailState s;
        s.cwd = std::to_string(i);
        attributor.keep(s, "t" + std::to_string(i));
    }
    // The 256 most recent are t257 to t512, so t256 and every state before it is gone.
    EXPECT_EQ(attributor.stateCount(), 256u);
    EXPECT_EQ(attributor.state("t512")->cwd, "512");
    EXPECT_EQ(attributor.state("t257")->cwd, "257");
    EXPECT_EQ(attributor.state("t256"), std::nullopt);
}
