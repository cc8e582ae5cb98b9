/*
 * Tests the spool reader against real folders built under a test home. It covers which entries
 * under the spool folder count as ids, the per-id counters, and refusing links, FIFOs and plain
 * files where folders belong. It also covers the byte cap on each file, the cap on files per id,
 * the rules for one line, date parsing, and the session key and path helpers. Every full read goes
 * through readSpoolNow at the fixed test clock, so the record timestamps, all set relative to
 * kNow, decide which lines count as in the future.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "qevkit/connectors/spool/connector_spool.h"
#include "support/connectors/connectors_home.h"
#include "support/test_clock.h"

using namespace qevkit;
using connectorstest::spoolRecord;
using testsupport::kNow;

namespace {

// Reads at kNow with the third argument empty and the live project discovery. Timestamps written
// relative to kNow therefore land on the same side of the future limit every run.
ConnectorSpoolReading readSpoolNow(const connectorstest::ConnectorsHome& h) {
    return ConnectorSpool::read(h.root, kNow, std::nullopt, ProjectDiscovery::live());
}

}  // namespace

TEST(ConnectorSpool, ReadsThreeIDEFoldersWithinTheirBounds) {
    connectorstest::ConnectorsHome h;
    using namespace std::chrono_literals;
    // claude-code: good lines, a line too long, another IDE's line, a line
    // from the future and a blank line.
    h.makeIDE("claude-code");
    // The two good lines in s1 give 2 of the 3 events. The connector.test in s2 is the third.
    h.append("claude-code", "s1.jsonl", spoolRecord("claude-code", "session.start", kNow - 10min, R"(,"tool":"")"));
    h.append("claude-code", "s1.jsonl", spoolRecord("claude-code", "file.edit", kNow - 5min, R"(,"tool":"Edit")"));
    // Worked tally: the blank line is skipped, not counted. The too-long line, the other id's
    // line, the future line and the "not json" line in s3 make the 4 malformed lines.
    h.append("claude-code", "s1.jsonl", "");
    h.append("claude-code", "s1.jsonl",
             spoolRecord("claude-code", "file.edit", kNow - 4min, ",\"path\":\"" + std::string(9'000, 'x') + "\""));
    h.append("claude-code", "s1.jsonl", spoolRecord("codex", "turn.stop", kNow - 3min));
    h.append("claude-code", "s1.jsonl", spoolRecord("claude-code", "turn.stop", kNow + 10min));
    h.append("claude-code", "s2.jsonl", spoolRecord("claude-code", "connector.test", kNow - 1min));
    h.append("claude-code", "s3.jsonl", "not json");
    // codex: its only file is a link to a good file.
    h.makeIDE("codex");
    testsupport::writeFile(h.root + "/elsewhere.jsonl", spoolRecord("codex", "turn.stop", kNow - 1min) + "\n");
    std::filesystem::create_symlink(h.root + "/elsewhere.jsonl", h.ideDir("codex") + "/linked.jsonl");
    // gemini: a FIFO among its files is never opened for reading.
    h.makeIDE("gemini");
    ASSERT_EQ(::mkfifo((h.ideDir("gemini") + "/pipe.jsonl").c_str(), 0600), 0);
    // The unknown event name and a two-hour age still count: the unknown name is counted as other,
    // not rejected.
    h.append("gemini", "ok.jsonl", spoolRecord("gemini", "Whatever", kNow - 2h));
    // Names that are no IDE.
    std::filesystem::create_directories(h.spool() + "/not-an-ide");
    std::filesystem::create_directories(h.spool() + "/.hidden");
    testsupport::writeFile(h.spool() + "/claude-code.jsonl", "");

    const ConnectorSpoolReading r = readSpoolNow(h);
    ASSERT_EQ(r.kind, ConnectorSpoolReading::Kind::read);
    // The plain file and the folder with an unknown name are listed, sorted. The hidden folder is
    // left out entirely.
    EXPECT_EQ(r.unrecognised, (std::vector<std::string>{"claude-code.jsonl", "not-an-ide"}));

    const ConnectorIDEReading& claude = r.ides.at("claude-code");
    // Sessions is 2 because s3 holds no valid line. The newest ordinary event is at minus 5
    // minutes, because the connector.test at minus 1 minute is tracked only as lastTestAt.
    EXPECT_EQ(claude.events, 3);
    EXPECT_EQ(claude.sessions, 2);
    EXPECT_EQ(claude.malformedLines, 4);
    EXPECT_EQ(claude.byKind, (std::map<ConnectorEventKind, int>{{ConnectorEventKind::sessionStart, 1},
                                                                {ConnectorEventKind::fileEdit, 1},
                                                                {ConnectorEventKind::connectorTest, 1}}));
    EXPECT_EQ(claude.lastEventAt, kNow - 5min);
    EXPECT_EQ(claude.lastTestAt, kNow - 1min);
    EXPECT_FALSE(claude.partiallyRead);
    EXPECT_TRUE(claude.refused.empty());

    const ConnectorIDEReading& codex = r.ides.at("codex");
    EXPECT_EQ(codex.events, 0);
    // The linked file is refused by its own path and its good target is never read, so no events
    // come from it.
    EXPECT_EQ(codex.refused, std::vector<std::string>{h.ideDir("codex") + "/linked.jsonl"});

    const ConnectorIDEReading& gemini = r.ides.at("gemini");
    EXPECT_EQ(gemini.events, 1);
    EXPECT_EQ(gemini.byKind.at(ConnectorEventKind::other), 1);
    // The FIFO is refused without being read, which would otherwise block, while its sibling file
    // is still read.
    EXPECT_EQ(gemini.refused, std::vector<std::string>{h.ideDir("gemini") + "/pipe.jsonl"});
}

// Checks run from the root down. A missing root gives noSpool, a spool that is a file is
// unreadable, a linked spool is refused at the spool, and a linked root is refused at the root.
TEST(ConnectorSpool, RefusesOrMissesTheRootAndSpoolFolder) {
    connectorstest::ConnectorsHome h;
    EXPECT_EQ(readSpoolNow(h), ConnectorSpoolReading::noSpool());
    std::filesystem::create_directories(h.root);
    testsupport::writeFile(h.spool(), "");
    EXPECT_EQ(readSpoolNow(h), ConnectorSpoolReading::unreadableAt(h.spool()));
    std::filesystem::remove(h.spool());
    std::filesystem::create_directories(h.home + "/real-spool");
    std::filesystem::create_symlink(h.home + "/real-spool", h.spool());
    EXPECT_EQ(readSpoolNow(h), ConnectorSpoolReading::refusedAt(h.spool()));
    std::filesystem::remove(h.spool());
    std::filesystem::rename(h.root, h.home + "/real-root");
    std::filesystem::create_symlink(h.home + "/real-root", h.root);
    EXPECT_EQ(readSpoolNow(h), ConnectorSpoolReading::refusedAt(h.root));
}

TEST(ConnectorSpool, APlainFileWhereAnIDEFolderBelongsIsRefused) {
    connectorstest::ConnectorsHome h;
    std::filesystem::create_directories(h.spool());
    testsupport::writeFile(h.ideDir("claude-code"), "x");
    const ConnectorSpoolReading r = readSpoolNow(h);
    // The id's reading holds only the refused path, with every counter left at its default.
    EXPECT_EQ(r.ides.at("claude-code"), (ConnectorIDEReading{.refused = {h.ideDir("claude-code")}}));
}

TEST(ConnectorSpool, ReadsAFileWholeUpToTheCapAndDropsTheCutLineBeyondIt) {
    connectorstest::ConnectorsHome h;
    h.makeIDE("grok");
    const std::string line = spoolRecord("grok", "turn.stop", kNow - std::chrono::hours(1));
    std::string bytes;
    while (bytes.size() + line.size() + 1 <= ConnectorSpool::maxTailBytes) bytes += line + "\n";
    bytes += std::string(ConnectorSpool::maxTailBytes - bytes.size() - 1, ' ') + "\n";
    ASSERT_EQ(bytes.size(), ConnectorSpool::maxTailBytes);
    const int whole = static_cast<int>((bytes.size() - 1) / (line.size() + 1));
    testsupport::writeFile(h.ideDir("grok") + "/a.jsonl", bytes);
    ConnectorIDEReading exact = readSpoolNow(h).ides.at("grok");
    EXPECT_EQ(exact.events, whole);
    EXPECT_FALSE(exact.partiallyRead);
    // At exactly the cap the file is read whole and not marked partial.
    EXPECT_EQ(exact.malformedLines, 1);  // the line of blanks

    // One extra leading byte pushes the file one byte over the cap. Only the last maxTailBytes are
    // read, so the first line starts cut. It is dropped rather than counted as malformed, leaving
    // malformedLines at 1.
    testsupport::writeFile(h.ideDir("grok") + "/a.jsonl", "x" + bytes);
    ConnectorIDEReading over = readSpoolNow(h).ides.at("grok");
    EXPECT_TRUE(over.partiallyRead);
    EXPECT_EQ(over.events, whole - 1);  // the first line is cut and dropped
    EXPECT_EQ(over.malformedLines, 1);

    // readTail keeps the last 10 bytes and marks the cut. A folder or a missing file gives
    // nothing.
    const auto tail = ConnectorSpool::readTail(h.ideDir("grok") + "/a.jsonl", 10);
    ASSERT_TRUE(tail);
    EXPECT_TRUE(tail->cut);
    EXPECT_EQ(tail->bytes.size(), 10u);
    EXPECT_FALSE(ConnectorSpool::readTail(h.ideDir("grok"), 10));
    EXPECT_FALSE(ConnectorSpool::readTail(h.ideDir("grok") + "/missing.jsonl", 10));
}

TEST(ConnectorSpool, ReadsTheTwoHundredNewestFilesOfAnIDE) {
    connectorstest::ConnectorsHome h;
    h.makeIDE("aider");
    // 201 files, one per session, each with its access and modification times set to a base plus
    // i. f0 is therefore the oldest and holds the only session.start.
    for (int i = 0; i < 201; ++i) {
        const std::string path = h.ideDir("aider") + "/f" + std::to_string(i) + ".jsonl";
        h.append("aider", "f" + std::to_string(i) + ".jsonl",
                 spoolRecord("aider", i == 0 ? "session.start" : "turn.stop", kNow - std::chrono::minutes(300 - i)));
        const timespec t[2] = {{1'700'000'000 + i, 0}, {1'700'000'000 + i, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), t, 0);
    }
    // Only the 200 newest files are read, so f0 is skipped. That gives 200 sessions, a partial
    // read and no session.start.
    const ConnectorIDEReading r = readSpoolNow(h).ides.at("aider");
    EXPECT_TRUE(r.partiallyRead);
    EXPECT_EQ(r.sessions, 200);
    EXPECT_FALSE(r.byKind.contains(ConnectorEventKind::sessionStart));
}

TEST(ConnectorSpool, ParsesOneLineByTheRecordsRules) {
    using namespace std::chrono_literals;
    const std::string ok = spoolRecord("zed", "file.edit", kNow - 1h);
    struct Case {
        std::string line;
        bool valid;
    };
    // Rejected cases: an array, a missing schema, an id other than the one asked for, a non-string
    // time and a missing event. A time 301 s ahead is rejected while 299 s ahead passes, and a
    // year-old line still passes.
    const std::vector<Case> cases = {
        {ok, true},
        {"[1,2]", false},
        {R"({"ide":"zed","event":"file.edit","at":"2027-01-15T07:00:00Z"})", false},
        {spoolRecord("vim", "file.edit", kNow), false},
        {R"({"schema":"vl.connector.event/1","ide":"zed","event":"file.edit","at":12})", false},
        {R"({"schema":"vl.connector.event/1","ide":"zed","at":"2027-01-15T07:00:00Z"})", false},
        {spoolRecord("zed", "file.edit", kNow + 301s), false},
        {spoolRecord("zed", "file.edit", kNow + 299s), true},
        {spoolRecord("zed", "file.edit", kNow - 24h * 365), true},
        {R"({"schema":"vl.connector.event/1","ide":"zed","event":"x","at":"2027-01-15T07:00:00.250Z"})", true},
        {ok.substr(0, ok.size() - 1) + ",\"pad\":\"" + std::string(8'193 - ok.size() - 9, 'p') + "\"}", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectorSpool::parseLine(c.line, "zed", kNow).has_value(), c.valid) << c.line.substr(0, 120);

    // The event name is matched by exact case, so FILE.EDIT becomes other. An empty cwd and a
    // non-string tool are both read as absent, while the other fields are kept.
    const auto event = ConnectorSpool::parseLine(
        R"({"schema":"vl.connector.event/1","ide":"zed","event":"FILE.EDIT","at":"2027-01-15T07:00:00Z",)"
        R"("source_event":"PostToolUse","session":"s","cwd":"","tool":5,"path":"/p"})",
        "zed", kNow);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, ConnectorEventKind::other);
    EXPECT_EQ(event->sourceEvent, "PostToolUse");
    EXPECT_EQ(event->session, "s");
    EXPECT_FALSE(event->cwd);
    EXPECT_FALSE(event->tool);
    EXPECT_EQ(event->path, "/p");
    EXPECT_EQ(event->at, kNow - 1h);
    // Fractional seconds survive parsing to the millisecond. Text that is not an ISO date gives
    // nothing.
    EXPECT_EQ(ConnectorSpool::parseDate("2027-01-15T08:00:00.500Z"), kNow + 500ms);
    EXPECT_FALSE(ConnectorSpool::parseDate("yesterday"));
}

TEST(ConnectorSpool, KeysSessionsByTheDigestOfIdeAndSession) {
    // Even an empty session gives a 32-character lowercase hex key, and a different session gives
    // a different key.
    const std::string key = ConnectorSpool::sessionKey("claude-code", "");
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(key, ConnectorSpool::sessionKey("claude-code", "a"));
    // Both paths are plain joins under the given folder: the beat folder then the id, and the
    // connectors folder under the given base.
    EXPECT_EQ(ConnectorSpool::beatPath("/r", "zed"), "/r/beat/zed");
    EXPECT_EQ(ConnectorSpool::root("/s"), "/s/connectors");
}
