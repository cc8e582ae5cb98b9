/*
 * Checks DirectiveBoard::read, which turns a lane-bus root into one of three readings:
 * NothingIssued, Rows, or Unreadable naming the first path it refused. BoardBus writes directive
 * markdown files under .autonomous/directives and matching state JSON under .autonomous/state.
 * Each directive file holds one-line JSON front matter between "---" fences, then the body. Every
 * read uses the fixed clock kNow, so age thresholds such as the two-hour delivered-to-nobody check
 * give the same answer on every run. The cases cover folder presence, one bad file spoiling the
 * whole reading, filtering by file name, stage and loud rules, field defaults, and row order.
 */
#include "qevkit/directives/board/directive_board.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "qevkit/directives/record/directive_time.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "support/test_clock.h"
#include "support/test_env.h"

using namespace qevkit;
using namespace qevkit::DirectiveBoard;
namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::writeFile;

namespace {

using testsupport::kNow;

// Zero-pads n to 16 lower-case hex digits after "vld-", so idOf(1) is "vld-0000000000000001", the
// only name shape the board reads as a directive.
std::string idOf(int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "vld-%016x", n);
    return buffer;
}

// Every instance points at the same home, so a test that needs a clean slate must remove root
// itself, as the stages table does for each case.
struct BoardBus {
    std::string root = testsupport::TestEnv::current().home + "/.tessary/lane-bus";
    std::string folder() const { return root + "/.autonomous/directives"; }
    // The schema key is set here, overwriting any caller value, so each helper-written directive
    // passes the schema check. front.dump() keeps the front matter on one line between the fences.
    void directive(const std::string& id, json front, const std::string& body = "body\n") const {
        front["schema"] = "vl.directive/1";
        writeFile(folder() + "/" + id + ".md", "---\n" + front.dump() + "\n---\n" + body);
    }
    void state(const std::string& id, const json& state) const {
        writeFile(root + "/.autonomous/state/" + id + ".json", state.dump());
    }
    // Reading at kNow rather than the wall clock keeps ago() stamps and the reader's age checks in
    // step.
    Reading read() const { return DirectiveBoard::read(root, kNow); }
    // A non-Rows reading records a failure and yields an empty vector, so callers that index or
    // check size fail cleanly instead of throwing bad_variant_access.
    std::vector<Row> rows() const {
        const Reading r = read();
        EXPECT_TRUE(std::holds_alternative<Rows>(r));
        return std::holds_alternative<Rows>(r) ? std::get<Rows>(r).rows : std::vector<Row>{};
    }
};

// Seconds-precision UTC stamp s before kNow; ago(7200s) lands exactly on the loud threshold used
// in the stages table.
std::string ago(std::chrono::seconds s) { return InternetDateTime::utcSeconds(kNow - s); }

}  // namespace

// A missing root and a root without .autonomous both mean nothing was ever issued; an empty Rows
// needs the directives folder itself to exist.
TEST(DirectiveBoard, FoldersDecideNothingIssuedEmptyOrUnreadable) {
    BoardBus bus;
    EXPECT_EQ(bus.read(), Reading{NothingIssued{}});
    fs::create_directories(bus.root + "/.autonomous");
    EXPECT_EQ(bus.read(), Reading{NothingIssued{}});
    fs::create_directories(bus.folder());
    EXPECT_EQ(bus.read(), Reading{Rows{}});

    // Replacing .autonomous with a symlink to a real folder that does contain directives still
    // gives Unreadable for the link path, so the reader does not follow a linked .autonomous.
    fs::remove_all(bus.root + "/.autonomous");
    const std::string real = testsupport::TestEnv::current().root + "/real";
    fs::create_directories(real + "/directives");
    fs::create_directory_symlink(real, bus.root + "/.autonomous");
    EXPECT_EQ(bus.read(), Reading{Unreadable{bus.root + "/.autonomous"}});
}

// The sound directive idOf(1) does not rescue the reading: one refused file turns the whole result
// into Unreadable for that file.
TEST(DirectiveBoard, OneBadDirectiveFileMakesTheWholeReadingUnreadable) {
    BoardBus bus;
    bus.directive(idOf(1), {{"title", "sound"}});
    // A link named like a directive.
    writeFile(testsupport::TestEnv::current().root + "/x.md", "---\n{\"schema\":\"vl.directive/1\"}\n---\n");
    fs::create_symlink(testsupport::TestEnv::current().root + "/x.md", bus.folder() + "/" + idOf(2) + ".md");
    EXPECT_EQ(bus.read(), Reading{Unreadable{bus.folder() + "/" + idOf(2) + ".md"}});
    // The link is removed so each later case fails only on its own content.
    fs::remove(bus.folder() + "/" + idOf(2) + ".md");

    // Each text breaks exactly one rule: CRLF line endings, a schema other than vl.directive/1, no
    // closing fence, a byte that is not UTF-8 in the body, and front matter that is an array
    // rather than an object.
    const std::pair<std::string, std::string> bad[] = {
        {"crlf", "---\r\n{\"schema\":\"vl.directive/1\"}\r\n---\r\nbody"},
        {"other schema", "---\n{\"schema\":\"vl.directive/2\"}\n---\nbody"},
        {"no separator", "---\n{\"schema\":\"vl.directive/1\"}\n"},
        {"not utf-8", "---\n{\"schema\":\"vl.directive/1\"}\n---\n\xFF"},
        {"array", "---\n[]\n---\n"},
    };
    // The same file name is rewritten each pass, so only one bad file exists at any read.
    for (const auto& [what, text] : bad) {
        writeFile(bus.folder() + "/" + idOf(3) + ".md", text);
        EXPECT_EQ(bus.read(), Reading{Unreadable{bus.folder() + "/" + idOf(3) + ".md"}}) << what;
    }
}

TEST(DirectiveBoard, NamesThatAreNotDirectiveIdsAreSkipped) {
    BoardBus bus;
    // Upper-case hex, 15 digits, 17 digits, a .json extension, a missing "vld-" prefix and an
    // unrelated name are all skipped. Their "garbage" content has no fences, so a file that
    // reached parsing would make the reading Unreadable; an empty Rows shows the names were
    // filtered first.
    for (const std::string name : {"vld-0123456789ABCDEF.md", "vld-0123456789abcde.md", "vld-0123456789abcdef0.md",
                                   "vld-0123456789abcdef.json", "0123456789abcdef.md", "notes.txt"})
        writeFile(bus.folder() + "/" + name, "garbage");
    EXPECT_EQ(bus.rows().size(), 0u);
}

// Each case pairs a directive kind and an optional state file with the stage and loud condition
// the board must derive.
TEST(DirectiveBoard, StagesAndLoudConditionsTable) {
    struct Case {
        std::string what;
        std::string kind;
        std::optional<json> state;
        Stage stage;
        std::optional<Loud> loud;
    };
    // Matches the instant carried by the 7200 s case's Loud. 7199 s stays quiet and 7200 s is
    // loud, so the two-hour boundary counts as reached at equality. A directive with no state is
    // never loud however old, because the age comes from the state's issued_at. A missing status
    // with an old issued_at counts as issued and goes loud. "stopped-with-open-high" is loud as
    // stoppedWithOpenHigh for a fix but as notReviewing for a panel-down. A state that is not an
    // object reads as plain issued.
    const TimePoint old = kNow - std::chrono::seconds(7200);
    const Case cases[] = {
        {"no state, however old", "fix", std::nullopt, Stage::issued, std::nullopt},
        {"issued 7199 s ago", "fix", json{{"status", "issued"}, {"issued_at", ago(std::chrono::seconds(7199))}},
         Stage::issued, std::nullopt},
        {"issued 7200 s ago", "fix", json{{"status", "issued"}, {"issued_at", ago(std::chrono::seconds(7200))}},
         Stage::issued, Loud{Loud::Kind::deliveredToNobody, old}},
        {"status missing, old", "fix", json{{"issued_at", ago(std::chrono::hours(5))}}, Stage::issued,
         Loud{Loud::Kind::deliveredToNobody, kNow - std::chrono::hours(5)}},
        {"delivered, old", "fix", json{{"status", "delivered"}, {"issued_at", ago(std::chrono::hours(5))}},
         Stage::delivered, std::nullopt},
        {"acknowledged alone", "fix", json{{"status", "acknowledged"}}, Stage::issued, std::nullopt},
        {"deferred", "fix", json{{"status", "acknowledged-deferred"}}, Stage::acknowledged, std::nullopt},
        {"fixed", "fix", json{{"status", "acknowledged-fixed"}}, Stage::fixed, std::nullopt},
        {"stopped", "fix", json{{"status", "stopped-with-open-high"}}, Stage::delivered,
         Loud{Loud::Kind::stoppedWithOpenHigh, {}}},
        {"panel down stopped", "panel-down", json{{"status", "stopped-with-open-high"}}, Stage::delivered,
         Loud{Loud::Kind::notReviewing, {}}},
        {"panel down fixed", "panel-down", json{{"status", "acknowledged-fixed"}}, Stage::fixed, std::nullopt},
        {"state not an object", "fix", json::array({1}), Stage::issued, std::nullopt},
    };
    // Removing root each pass keeps one case's state file from leaking into the next.
    for (const Case& c : cases) {
        BoardBus bus;
        fs::remove_all(bus.root);
        bus.directive(idOf(1), {{"kind", c.kind}});
        if (c.state) bus.state(idOf(1), *c.state);
        const auto rows = bus.rows();
        ASSERT_EQ(rows.size(), 1u) << c.what;
        EXPECT_EQ(rows[0].stage, c.stage) << c.what;
        EXPECT_EQ(rows[0].loud, c.loud) << c.what;
    }
}

// Front matter omits kind, severity, lane and routing, so the defaults fix, UNKNOWN, unscoped and
// repo-lane are expected.
TEST(DirectiveBoard, RowFieldsDefaultsDatesAndAcknowledgement) {
    BoardBus bus;
    bus.directive(idOf(1),
                  {{"title", "a\nb\tc"},
                   {"raised_by", {"duz", 3}},
                   {"target", {{"session_id", "s-1"}}},
                   {"orchestrator", {{"session_id", "s-0"}}},
                   {"file", "src/a.c"},
                   {"line", 4}},
                  "# body\n---\nmore");
    bus.state(idOf(1), {{"status", "acknowledged-deferred"},
                        {"delivered", {{"a", "2027-01-15T09:00:00Z"}, {"b", "2027-01-15T10:00:00.5Z"}, {"c", 7}}},
                        {"ack", {{"at", "2027-01-15T11:00:00Z"}, {"commit", "   "}, {"reason", "later\nmaybe"}}}});
    // Expected values: the title's newline and tab become spaces. raised_by holding the non-string
    // 3 leaves the list empty rather than keeping "duz". A target without an agent gets "main" and
    // an empty working folder. The body after the closing fence is kept verbatim, even its own
    // "---" line. lastDeliveredAt takes b's stamp, the later string entry, while the number under
    // c is ignored. A commit of only spaces counts as none. The reason's newline becomes a space,
    // and a deferred acknowledgement is not open.
    const Row r = bus.rows().at(0);
    EXPECT_EQ(r.kind, "fix");
    EXPECT_EQ(r.severity, "UNKNOWN");
    EXPECT_EQ(r.lane, "unscoped");
    EXPECT_EQ(r.routing, "repo-lane");
    EXPECT_EQ(r.title, "a b c");
    EXPECT_TRUE(r.raisedBy.empty());
    EXPECT_EQ(r.target, (AutonomousDirective::Target{"s-1", "main", ""}));
    EXPECT_EQ(r.orchestratorSessionId, "s-0");
    EXPECT_EQ(r.fileLine(), "src/a.c:4");
    EXPECT_EQ(r.body, "# body\n---\nmore");
    EXPECT_EQ(r.lastDeliveredAt, IsoTimestamp::parseInternetDateTime("2027-01-15T10:00:00.5Z"));
    EXPECT_EQ(r.acknowledgedAt, IsoTimestamp::parseInternetDateTime("2027-01-15T11:00:00Z"));
    EXPECT_EQ(r.ackCommit, std::nullopt);
    EXPECT_EQ(r.ackReason, "later maybe");
    EXPECT_FALSE(r.isOpen());
}

// Expected order: idOf(7), the panel-down, leads, then idOf(6), which went loud after three hours
// with nobody receiving it. The open rows follow with UNKNOWN idOf(4) ahead of HIGH. Among the
// HIGHs, idOf(8), stamped a minute ago, precedes idOf(2), which has no stamp. MED and LOW come
// after, and the fixed HIGH idOf(5) is last despite its severity.
TEST(DirectiveBoard, RowsAreOrderedLoudThenOpenThenSeverityThenNewestThenId) {
    BoardBus bus;
    bus.directive(idOf(1), {{"severity", "MED"}});
    bus.directive(idOf(2), {{"severity", "HIGH"}});
    bus.directive(idOf(3), {{"severity", "LOW"}});
    bus.directive(idOf(4), {{"severity", "UNKNOWN"}});
    bus.directive(idOf(5), {{"severity", "HIGH"}});
    bus.state(idOf(5), {{"status", "acknowledged-fixed"}});
    bus.directive(idOf(6), {{"severity", "LOW"}});
    bus.state(idOf(6), {{"issued_at", ago(std::chrono::hours(3))}});  // delivered to nobody
    bus.directive(idOf(7), {{"kind", "panel-down"}});
    bus.directive(idOf(8), {{"severity", "HIGH"}});
    bus.state(idOf(8), {{"issued_at", ago(std::chrono::minutes(1))}, {"status", "delivered"}});
    std::vector<std::string> ids;
    for (const Row& r : bus.rows()) ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<std::string>{idOf(7), idOf(6), idOf(4), idOf(8), idOf(2), idOf(1), idOf(3), idOf(5)}));
}
