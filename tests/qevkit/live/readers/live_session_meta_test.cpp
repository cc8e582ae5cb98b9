/*
 * Tests how LiveMonitor reads a session's working folder, branch and role from a single file. It
 * covers the tail of a Claude transcript, including widening past a last line longer than the
 * window up to a bound. It also covers the several keys and URI forms of Cursor and Gemini files
 * and the helpers for key lookup and file URIs. Each case uses a fresh monitor and file, and the
 * reader's counters show how many bytes a read cost.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>

#include "qevkit/live/readers/live_monitor.h"
#include "support/test_env.h"

using qevkit::LiveMonitor;
using Meta = std::optional<LiveMonitor::TailMeta>;

namespace {

// Every case gets its own reader, so counters start at zero and nothing read for an earlier case
// carries over.
LiveMonitor monitor() {
    LiveMonitor m;
    m.transcripts = std::make_shared<qevkit::LiveTranscriptReader>();
    return m;
}

std::string fileWith(const std::string& text) {
    // The counter gives every file written in the process a distinct name under the test root.
    static int n = 0;
    std::string p = testsupport::TestEnv::current().root + "/f" + std::to_string(++n);
    testsupport::writeFile(p, text);
    return p;
}

}  // namespace

TEST(LiveSessionMeta, ClaudeTailTakesTheLastLineThatNamesAFolder) {
    struct Case {
        const char* what;
        std::string transcript;
        Meta expected;
    };
    // The role falls back to "?" when type is absent, while an empty type string is kept. The
    // branch becomes "-" when missing or empty. An empty top-level cwd gives way to message.cwd.
    const Case cases[] = {
        {"last line with cwd",
         R"({"type":"user","cwd":"/a","gitBranch":"main"})"
         "\n"
         R"({"type":"assistant","cwd":"/b","gitBranch":"dev"})"
         "\n",
         LiveMonitor::TailMeta{"/b", "dev", "assistant"}},
        {"earlier line when the last has none",
         R"({"type":"user","cwd":"/a","gitBranch":"main"})"
         "\n"
         R"({"type":"summary","summary":"x"})"
         "\n",
         LiveMonitor::TailMeta{"/a", "main", "user"}},
        {"no type, empty branch", R"({"cwd":"/a","gitBranch":""})", LiveMonitor::TailMeta{"/a", "-", "?"}},
        {"empty type kept", R"({"cwd":"/a","type":""})", LiveMonitor::TailMeta{"/a", "-", ""}},
        {"only the message names it", R"({"type":"user","cwd":"","message":{"cwd":"/m"}})",
         LiveMonitor::TailMeta{"/m", "-", "?"}},
        {"escaped key", R"({"\u0063wd":"/esc","type":"user"})", LiveMonitor::TailMeta{"/esc", "-", "user"}},
        {"nothing usable",
         "not json\n[1,2]\n"
         R"({"cwd":7})"
         "\n",
         std::nullopt},
        {"invalid bytes are repaired", "{\"cwd\":\"/caf\xe9\",\"type\":\"user\"}\n",
         LiveMonitor::TailMeta{"/caf\xef\xbf\xbd", "-", "user"}},
        {"empty file", "", std::nullopt},
    };
    for (const auto& c : cases) {
        auto m = monitor();
        EXPECT_EQ(m.tailClaudeMeta(fileWith(c.transcript)), c.expected) << c.what;
    }

    // Only the last 48 KiB are read while they hold a whole line: a folder
    // named earlier is out of sight.
    auto m = monitor();
    // The filler line is longer than claudeTailWindow, so the last window holds the whole summary
    // line and only part of the filler. The summary names no folder, and "/old" lies before the
    // window.
    std::string older = R"({"type":"user","cwd":"/old"})"
                        "\n";
    std::string filler = R"({"type":"progress","data":")" + std::string(LiveMonitor::claudeTailWindow, 'x') + "\"}\n";
    std::string summary = R"({"type":"summary","summary":"x"})"
                          "\n";
    EXPECT_EQ(m.tailClaudeMeta(fileWith(older + filler + summary)), std::nullopt);
    // Because a whole line was in sight, the read stops at exactly one window with no widening.
    EXPECT_EQ(m.transcripts->counters().bytesRead, LiveMonitor::claudeTailWindow);
}

// A last line longer than the window (a large tool result) left no whole
// line in sight, and the session lost its working folder.
TEST(LiveSessionMeta, ClaudeTailWidensPastALastLineLongerThanTheWindow) {
    const std::string older = R"({"type":"user","cwd":"/work/app","gitBranch":"main"})"
                              "\n";
    // Builds a user line of the given size that names no folder, like a large tool result.
    const auto result = [](std::size_t bytes) {
        return R"({"type":"user","message":{"content":")" + std::string(bytes, 'x') + "\"}}\n";
    };
    struct Case {
        const char* what;
        std::string transcript;
        Meta expected;
    };
    // 100 << 10 is 102400 bytes and 3 << 19 is 1572864 bytes, both well past the 48 KiB window, so
    // the read must widen to reach the older line.
    const Case cases[] = {
        {"last line of 100 KiB", older + result(100 << 10), LiveMonitor::TailMeta{"/work/app", "main", "user"}},
        {"last line of 1.5 MiB", older + result(3 << 19), LiveMonitor::TailMeta{"/work/app", "main", "user"}},
        {"the long line names the folder itself",
         R"({"type":"assistant","cwd":"/work/long","text":")" + std::string(200 << 10, 'y') + "\"}\n",
         LiveMonitor::TailMeta{"/work/long", "-", "assistant"}},
        {"no end of line", older + result(100 << 10).substr(0, (100 << 10) - 5),
         LiveMonitor::TailMeta{"/work/app", "main", "user"}},
    };
    for (const auto& c : cases) {
        auto m = monitor();
        EXPECT_EQ(m.tailClaudeMeta(fileWith(c.transcript)), c.expected) << c.what;
    }

    // Past the bound nothing is found, after a bounded read.
    auto m = monitor();
    // A last line of claudeTailWindowLimit bytes pushes the older line past the bound. The test
    // also caps the total bytes read at three times that limit.
    EXPECT_EQ(m.tailClaudeMeta(fileWith(older + result(LiveMonitor::claudeTailWindowLimit))), std::nullopt);
    EXPECT_LE(m.transcripts->counters().bytesRead, 3 * LiveMonitor::claudeTailWindowLimit);
}

TEST(LiveSessionMeta, CursorFilesNameTheirFolderInSeveralWays) {
    struct Case {
        const char* what;
        std::string json;
        Meta expected;
    };
    // Keys are tried in order. An empty cwd falls to workspacePath, folder wins over directory,
    // and a file URI is decoded. Other URI schemes are skipped in favour of workspace.folder, and
    // an empty gitBranch falls to branch.
    const Case cases[] = {
        {"cwd and branch", R"({"cwd":"/p","gitBranch":"","branch":"b"})", LiveMonitor::TailMeta{"/p", "b", "cursor"}},
        {"empty cwd falls to workspacePath", R"({"cwd":"","workspacePath":"/wp"})",
         LiveMonitor::TailMeta{"/wp", "-", "cursor"}},
        {"folder before directory", R"({"directory":"/d","folder":"/f"})", LiveMonitor::TailMeta{"/f", "-", "cursor"}},
        {"file URI", R"({"workspaceUri":"file:///Users/a/My%20Project"})",
         LiveMonitor::TailMeta{"/Users/a/My Project", "-", "cursor"}},
        {"other scheme goes on to the workspace object",
         R"({"workspaceUri":"vscode-remote://ssh/x","workspace":{"folder":"/wsf"}})",
         LiveMonitor::TailMeta{"/wsf", "-", "cursor"}},
        {"JSONL content uses the transcript's own role",
         R"({"type":"user","cwd":"/j"})"
         "\n"
         R"({"type":"assistant","cwd":"/j","gitBranch":"x"})"
         "\n",
         LiveMonitor::TailMeta{"/j", "x", "assistant"}},
        {"an array is no session object", R"([{"cwd":"/arr"}])", std::nullopt},
    };
    for (const auto& c : cases) {
        auto m = monitor();
        EXPECT_EQ(m.parseCursorMeta(fileWith(c.json), "cursor"), c.expected) << c.what;
    }

    // At the parse limit the file is judged by its tail only.
    auto m = monitor();
    std::string head = R"({"cwd":"/big","pad":")";
    // The body is head, then limit - head.size() - 2 spaces, then the two closing characters,
    // which makes exactly cursorParseLimit bytes.
    std::string body = head + std::string(LiveMonitor::cursorParseLimit - head.size() - 2, ' ') + "\"}";
    ASSERT_EQ(body.size(), LiveMonitor::cursorParseLimit);
    // At exactly the limit the file is judged by its tail alone, and the padded tail names no
    // folder.
    EXPECT_EQ(m.parseCursorMeta(fileWith(body), "cursor"), std::nullopt);
    // Removing the last padding space leaves limit - 1 bytes, which is parsed whole and yields
    // "/big". So the limit itself is the first size judged by its tail only.
    body.erase(body.size() - 3, 1);
    EXPECT_EQ(m.parseCursorMeta(fileWith(body), "cursor"), (LiveMonitor::TailMeta{"/big", "-", "cursor"}));
}

TEST(LiveSessionMeta, LooksUpStringsAndFileUris) {
    constexpr std::array<std::string_view, 3> keys{"a", "b", "c"};
    auto object = nlohmann::json::parse(R"({"a":"","b":3,"c":"yes"})");
    // The empty string under "a" and the number under "b" are skipped, so the first non-empty
    // string, under "c", wins.
    EXPECT_EQ(LiveMonitor::firstString(object, keys), "yes");
    EXPECT_EQ(LiveMonitor::firstString(nlohmann::json::parse(R"({"a":null})"), keys), std::nullopt);

    struct Case {
        const char* text;
        std::optional<std::string> path;
    };
    // The localhost host is accepted, and query and fragment are dropped. A plain absolute path
    // passes unchanged. A bad escape, a raw space, another scheme, a relative path or a host with
    // no path all give nullopt.
    const Case cases[] = {
        {"file:///Users/a/My%20Project", "/Users/a/My Project"},
        {"file://localhost/srv/app", "/srv/app"},
        {"file:///srv/app?x=1#y", "/srv/app"},
        {"/already/a/path", "/already/a/path"},
        {"file:///bad%zzescape", std::nullopt},
        {"file:///with space", std::nullopt},
        {"https://example.org/x", std::nullopt},
        {"relative/path", std::nullopt},
        {"file://hostonly", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(LiveMonitor::uriToPath(c.text), c.path) << c.text;
}
