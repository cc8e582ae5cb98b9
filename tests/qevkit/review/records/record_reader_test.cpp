/*
 * Reads review records through QevService::parseReview and checks every field it derives. Tests
 * either place fixture files in a fresh repository root's findings folder or hand bytes straight
 * to the byte overload along with a path. A ManualClock supplies the fallback time so expected
 * values stay fixed, and the third argument is the set of review ids already read, which decides
 * status. Later tests hold the fast parser equal to parseReviewWithGeneralParser on odd input,
 * check the one-word optional numbers, and check that reading without finding bodies changes
 * nothing else.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/records/qev_finding_bodies.h"
#include "qevkit/review/records/qev_record_reader.h"
#include "review_fixtures.h"
#include "support/test_env.h"

using namespace qevkit;
using reviewtest::utc;

namespace {

std::vector<std::string> memberNames(const QevReview& r) {
    std::vector<std::string> names;
    for (const auto& m : r.members) names.push_back(m.name);
    return names;
}

// Throws instead of falling off the end, so a missing member fails the test where it is looked up.
const QevMemberResult& memberNamed(const QevReview& r, const std::string& name) {
    for (const auto& m : r.members)
        if (m.name == name) return m;
    throw std::runtime_error("no member " + name);
}

}  // namespace

// What each fixture record reads as: the worker's full record, a partial
// panel, a seed, an older worker's record with keys missing, and a record
// whose every value has the wrong type.
struct FixtureCase {
    std::string fixture;
    std::string id;
    std::string projectName;
    std::string headline;
    std::vector<std::string> members;
    bool panelComplete;
    // Keeps the record's own spelling ("high", "LOW") and is "UNKNOWN" for the older and ill-typed
    // records.
    std::string publishedSeverity;
    // Empty in the ill-typed case; the other records read a count, 0 included.
    std::optional<std::int64_t> publishedHighCount;
    // For most records this is built from the target, the count per severity and notes such as
    // "panel incomplete", joined by " · "; the seed and the ill-typed record show their headline
    // instead.
    std::string displayTitle;
    bool seed;
};

class FixtureRecords : public ::testing::TestWithParam<FixtureCase> {};

// Each record is read with no ids marked read, so status is "unread", and none has a lifecycle
// yet. The file's modification time is set first because a record without a usable time falls back
// to it.
TEST_P(FixtureRecords, ReadAsTheirFallbacksSay) {
    const auto& c = GetParam();
    ManualClock clock;
    std::string root = reviewtest::makeRoot("proj");
    std::string path = reviewtest::placeRecord(root, "qev_" + c.fixture + ".json", c.fixture + ".json");
    reviewtest::setModificationTime(path, utc(2024, 6, 1, 12, 0, 0));

    auto review = QevService::parseReview(path, {}, clock);
    ASSERT_TRUE(review);
    EXPECT_EQ(review->id, c.id);
    EXPECT_EQ(review->projectName, c.projectName);
    EXPECT_EQ(review->headline, c.headline);
    EXPECT_EQ(memberNames(*review), c.members);
    EXPECT_EQ(review->panelComplete, c.panelComplete);
    EXPECT_EQ(review->publishedSeverity(), c.publishedSeverity);
    EXPECT_EQ(review->publishedHighCount(), c.publishedHighCount);
    EXPECT_EQ(review->displayTitle(), c.displayTitle);
    EXPECT_EQ(review->isSeed(), c.seed);
    // repoRoot must be the root the file was placed under, whatever the record itself claims.
    EXPECT_EQ(review->repoRoot, root);
    EXPECT_EQ(review->path, path);
    EXPECT_EQ(review->status, "unread");
    EXPECT_FALSE(review->lifecycle);
}

// The last argument names each instance after its fixture, so a failure reads as, for example,
// Review/FixtureRecords.ReadAsTheirFallbacksSay/seed.
INSTANTIATE_TEST_SUITE_P(Review, FixtureRecords,
                         ::testing::Values(FixtureCase{"full_panel",
                                                       "qev_20250301_full",
                                                       "Parser",
                                                       "QEV · 2 HIGH in parser",
                                                       {"echo", "obsidian", "zen", "zizev"},
                                                       true,
                                                       "high",
                                                       2,
                                                       "commit 1a2b3c4 — 2 HIGH · 1 MED",
                                                       false},
                                           FixtureCase{
                                               "partial_panel",
                                               "qev_20250302_partial",
                                               "Web",
                                               "Web · last-wave",
                                               {"echo", "zen", "zizev"},
                                               false,
                                               "LOW",
                                               0,
                                               "3 commits to main — 1 LOW · panel incomplete · reviewed 12 of 40 files",
                                               false},
                                           FixtureCase{"seed",
                                                       "qev_vlseed_demo",
                                                       "demo",
                                                       "demo · last-work",
                                                       {"zizev"},
                                                       true,
                                                       "CRITICAL",
                                                       1,
                                                       "demo · last-work",
                                                       true},
                                           FixtureCase{"older_worker",
                                                       "qev_older_worker",
                                                       "legacy",
                                                       "legacy · review",
                                                       {"zen", "zizev"},
                                                       false,
                                                       "UNKNOWN",
                                                       0,
                                                       "uncommitted work (3 files) — 2 UNKNOWN · panel incomplete",
                                                       false},
                                           FixtureCase{"ill_typed",
                                                       "qev_ill_typed",
                                                       "?",
                                                       "Review · review",
                                                       {},
                                                       false,
                                                       "UNKNOWN",
                                                       std::nullopt,
                                                       "Review · review",
                                                       false}),
                         [](const auto& info) { return info.param.fixture; });

// Passing the record's own id as already read turns status to "read". createdAt keeps the
// milliseconds of the record's time, and claimedRepoRoot keeps the record's claim apart from the
// root it was read from.
TEST(RecordReader, FullPanelKeepsEveryField) {
    ManualClock clock;
    std::string root = reviewtest::makeRoot("parser");
    std::string path = reviewtest::placeRecord(root, "qev_full.json", "full_panel.json");
    auto r = QevService::parseReview(path, {"qev_20250301_full"}, clock);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, "read");
    EXPECT_FALSE(r->isUnread());
    EXPECT_EQ(r->createdAt, utc(2025, 3, 1, 10, 0, 0, 250));
    EXPECT_EQ(r->claimedRepoRoot, "/elsewhere/parser");
    EXPECT_EQ(r->projectBranch, "main");
    EXPECT_EQ(r->triggerEvent, "Stop");
    EXPECT_EQ(r->triggerSessionCwd, "/work/parser");
    EXPECT_EQ(r->costUSD, 0.0125);
    EXPECT_EQ(r->panelExpected, 4);
    ASSERT_TRUE(r->obsidianPanel);
    EXPECT_TRUE(r->obsidianPanel->expected);  // a member is named obsidian
    EXPECT_TRUE(r->obsidianPanel->ran);
    EXPECT_EQ(r->targetCommit, "1a2b3c4d5e6f");
    EXPECT_EQ(r->readerLanguage, "de");
    // The reader headline is used only when the asked language equals readerLanguage exactly; "en"
    // and the upper-case "DE" both get the worker's headline.
    EXPECT_EQ(r->displayHeadline("de"), "2 HOCH im Parser");
    EXPECT_EQ(r->displayHeadline("en"), "QEV · 2 HIGH in parser");
    EXPECT_EQ(r->displayHeadline("DE"), "QEV · 2 HIGH in parser");
    EXPECT_EQ(r->displayHeadline(AppLocale::de), "2 HOCH im Parser");
    EXPECT_TRUE(r->reviewComplete());

    const auto& zizev = memberNamed(*r, "zizev");
    EXPECT_EQ(zizev.durationMs, 8123);
    EXPECT_EQ(zizev.costUSD, 0.004);
    EXPECT_EQ(zizev.findings[0].line, 42);
    EXPECT_EQ(zizev.findings[0].displayTitle("de"), "Ungeprüfter Index");
    EXPECT_EQ(zizev.findings[0].issueFingerprint, "if-1");
    EXPECT_FALSE(zizev.findings[0].domain);
    // A reader title of blanks is no reader title.
    const auto& echo = memberNamed(*r, "echo");
    EXPECT_FALSE(echo.findings[0].readerTitle);
    EXPECT_FALSE(echo.findings[0].readerLanguage);
}

// A partial panel is not complete. It lists its failed members and their reasons, and builds the
// partial-target line from the reviewed and total file counts, 12 of 40 here.
TEST(RecordReader, PartialPanelSaysWhatFailed) {
    ManualClock clock;
    std::string root = reviewtest::makeRoot("web");
    auto r = QevService::parseReview(reviewtest::placeRecord(root, "qev_p.json", "partial_panel.json"), {}, clock);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->createdAt, utc(2025, 3, 2, 7, 30, 0));
    EXPECT_FALSE(r->claimedRepoRoot);
    EXPECT_EQ(r->panelFailReasons, std::vector<std::string>{"zen: timed out"});
    EXPECT_EQ(r->panelFailed, (std::vector<std::string>{"zen", "echo"}));
    EXPECT_FALSE(r->obsidianPanel);
    EXPECT_FALSE(r->reviewComplete());
    EXPECT_EQ(r->partialTargetLine(), "⚠ Partial target — this verdict covers 12 of 40 files of the change.");

    const auto& zen = memberNamed(*r, "zen");
    // A member carrying an error reads as not run, with verdict FAILED.
    EXPECT_FALSE(zen.ran);
    EXPECT_EQ(zen.verdict, "FAILED");
    EXPECT_EQ(zen.error, "timed out after 300 s");
    const auto& echo = memberNamed(*r, "echo");
    EXPECT_FALSE(echo.ran);
    EXPECT_EQ(echo.verdict, "FAILED");
    const auto& zizev = memberNamed(*r, "zizev");
    EXPECT_TRUE(zizev.ran);  // findings and no error
    EXPECT_EQ(zizev.verdict, "FLAG");
}

// A record with no created_at takes the file's modification time, set just before. A missing
// trigger event reads "cron", and the first finding's severity reads "UNKNOWN".
TEST(RecordReader, MissingTimeFallsBackToTheFileThenTheClock) {
    ManualClock clock;
    std::string root = reviewtest::makeRoot("legacy");
    std::string path = reviewtest::placeRecord(root, "qev_old.json", "older_worker.json");
    reviewtest::setModificationTime(path, utc(2024, 6, 1, 12, 0, 0));
    auto r = QevService::parseReview(path, {}, clock);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->createdAt, utc(2024, 6, 1, 12, 0, 0));
    EXPECT_EQ(r->triggerEvent, "cron");
    const auto& zizev = memberNamed(*r, "zizev");
    EXPECT_EQ(zizev.findings[0].severity, "UNKNOWN");
    EXPECT_FALSE(zizev.findings[0].line);  // 12.5 is not a line
    EXPECT_EQ(zizev.findings[1].title, "Untitled finding");
    EXPECT_EQ(r->target->fileCount, 3);  // 3.9 taken as 3

    // Bytes whose file cannot be examined take the clock's time.
    auto fromBytes = QevService::parseReview("{}", "/nowhere/.qev/findings/qev_x.json", {}, clock);
    ASSERT_TRUE(fromBytes);
    EXPECT_EQ(fromBytes->createdAt, clock.now());
    EXPECT_EQ(fromBytes->repoRoot, "/nowhere");
}

// Accepted times need the T separator, a real calendar date, an explicit Z or numeric offset, and
// digits after any decimal point. Offsets are taken off the local time, so 12:00+02:00 and
// 05:30-04:30 both land on 10:00 UTC. Any other text yields the clock's time, since the path names
// no file.
TEST(RecordReader, TimestampForms) {
    ManualClock clock;
    struct Case {
        std::string text;
        std::optional<TimePoint> expected;  // none: the clock's time
    };
    const std::vector<Case> cases = {
        {"2025-03-01T10:00:00.250Z", utc(2025, 3, 1, 10, 0, 0, 250)},
        {"2025-03-01T10:00:00Z", utc(2025, 3, 1, 10, 0, 0)},
        {"2025-03-01T12:00:00+02:00", utc(2025, 3, 1, 10, 0, 0)},
        {"2025-03-01T05:30:00-04:30", utc(2025, 3, 1, 10, 0, 0)},
        {"2025-03-01 10:00:00", std::nullopt},
        {"2025-02-30T10:00:00Z", std::nullopt},
        {"2025-03-01T10:00:00", std::nullopt},
        {"2025-03-01T10:00:00.Z", std::nullopt},
        // Outside the clock's range (1677 to 2262): the clock's time, not a wrapped-round date.
        {"2262-01-01T00:00:00Z", utc(2262, 1, 1, 0, 0, 0)},
        {"2263-01-01T00:00:00Z", std::nullopt},
        {"9999-12-31T23:59:59.999Z", std::nullopt},
        {"4052-03-01T10:00:00Z", std::nullopt},  // found by fuzzing
        {"0001-01-01T00:00:00+01:00", std::nullopt},
    };
    for (const auto& c : cases) {
        // Each record holds nothing but created_at.
        auto r = QevService::parseReview(R"({"created_at": ")" + c.text + "\"}", "/nowhere/qev_t.json", {}, clock);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->createdAt, c.expected.value_or(clock.now())) << c.text;
    }
}

// The panel's expected count and fail reasons as the record gives them; an
// empty list of reasons reads as none, and an absent count as unknown.
TEST(RecordReader, PanelCountAndFailReasonsAsGiven) {
    // The -2 and [""] row shows values kept without checking: a negative count and an empty reason
    // both survive. panelFailReasons is set exactly when the list has entries, and failReasons()
    // gives an empty list either way.
    ManualClock clock;
    struct Case {
        std::string panel;
        std::optional<std::int64_t> expected;
        std::vector<std::string> reasons;
    };
    const std::vector<Case> cases = {
        {R"({"complete": false, "expected": 4, "failReasons": ["zen: timed out", "echo: 429"]})",
         4,
         {"zen: timed out", "echo: 429"}},
        {R"({"complete": false, "expected": 0, "failReasons": []})", 0, {}},
        {R"({"complete": false})", std::nullopt, {}},
        {R"({"expected": -2, "failReasons": [""]})", -2, {""}},
    };
    for (const auto& c : cases) {
        auto r = QevService::parseReview(R"({"panel": )" + c.panel + "}", "/nowhere/qev_t.json", {}, clock);
        ASSERT_TRUE(r) << c.panel;
        // toOptional turns the one-word optional into a std::optional so it can be compared with
        // the expected value.
        EXPECT_EQ(r->panelExpected.toOptional(), c.expected) << c.panel;
        EXPECT_EQ(r->failReasons(), c.reasons) << c.panel;
        EXPECT_EQ(r->panelFailReasons.has_value(), !c.reasons.empty()) << c.panel;
    }
}

// From the rows: an error key marks the member failed even when its value is null and even beside
// findings, and an explicit ran false also gives "FAILED". Findings alone count as running. With
// neither, the member did not run and its verdict is "?".
TEST(RecordReader, MembersRanAndVerdictDefaults) {
    ManualClock clock;
    struct Case {
        std::string member;
        bool ran;
        std::string verdict;
    };
    const std::vector<Case> cases = {
        {R"({"error": null})", false, "FAILED"},
        {R"({})", false, "?"},
        {R"({"findings": [{"title": "t"}]})", true, "?"},
        {R"({"ran": false})", false, "FAILED"},
        {R"({"ran": true, "verdict": "PASS"})", true, "PASS"},
        {R"({"error": "boom", "findings": [{"title": "t"}]})", false, "FAILED"},
        // One element that is not an object drops every finding.
        {R"({"findings": [{"title": "t"}, 3]})", false, "?"},
    };
    for (const auto& c : cases) {
        // The member is always named zen, and the path lies in a findings folder, so the root
        // reads as /r.
        auto r = QevService::parseReview(R"({"members": {"zen": )" + c.member + "}}", "/r/.qev/findings/qev_m.json", {},
                                         clock);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->members.size(), 1u) << c.member;
        EXPECT_EQ(r->members[0].ran, c.ran) << c.member;
        EXPECT_EQ(r->members[0].verdict, c.verdict) << c.member;
    }
}

// Only "de" and "zh-Hans" are kept. The match is exact and case-sensitive: there is no fallback
// from "zh" or from a regional form such as "es-ES", and English is never kept. A refused language
// also drops the reader headline and each finding's reader language.
TEST(RecordReader, ReaderLanguageMatchesOnlyAnApplicationLanguageOtherThanEnglish) {
    ManualClock clock;
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"de", "de"},
        {"zh-Hans", "zh-Hans"},
        {"en", std::nullopt},
        {"EN", std::nullopt},
        {"es-ES", std::nullopt},
        {"zh", std::nullopt},
        {"zh-hans", std::nullopt},
    };
    for (const auto& [language, expected] : cases) {
        auto r = QevService::parseReview(
            R"({"reader": {"language": ")" + language +
                R"(", "headline": "H"}, "members": {"z": {"findings": [{"title": "t", "reader_title": "R"}]}}})",
            "/r/.qev/findings/qev_l.json", {}, clock);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->readerLanguage, expected) << language;
        EXPECT_EQ(r->readerHeadline.has_value(), expected.has_value()) << language;
        EXPECT_EQ(r->members[0].findings[0].readerLanguage, expected) << language;
    }
}

// readFromRoot takes the directory above a .qev/findings folder in an absolute path, collapsing
// doubled slashes and allowing "/" itself. Any other folder, a name without the dot, or a relative
// path gives none.
TEST(RecordReader, RootIsWhereTheRecordWasRead) {
    struct Case {
        std::string path;
        std::optional<std::string> root;
    };
    const std::vector<Case> cases = {
        {"/r/.qev/findings/qev_1.json", "/r"},
        {"/r//.qev/findings/qev_1.json", "/r"},
        {"/.qev/findings/qev_1.json", "/"},
        {"/r/.qev/other/qev_1.json", std::nullopt},
        {"/r/qev/findings/qev_1.json", std::nullopt},
        {".qev/findings/qev_1.json", std::nullopt},
        {"qev_1.json", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(QevService::readFromRoot(c.path), c.root) << c.path;

    ManualClock clock;
    // The root read from wins over the claimed one; outside a findings
    // folder the claim, and without one the path three levels up.
    auto claimed =
        QevService::parseReview(R"({"project": {"repo_root": "/other"}})", "/r/.qev/findings/qev_1.json", {}, clock);
    EXPECT_EQ(claimed->repoRoot, "/r");
    EXPECT_EQ(claimed->claimedRepoRoot, "/other");
    // Here /tmp/x/y/z.json has no findings folder, so the claim is used; with no claim either, the
    // root climbs from y through x to /tmp.
    auto loose = QevService::parseReview(R"({"project": {"repo_root": "/other"}})", "/tmp/x/y/z.json", {}, clock);
    EXPECT_EQ(loose->repoRoot, "/other");
    auto bare = QevService::parseReview("{}", "/tmp/x/y/z.json", {}, clock);
    EXPECT_EQ(bare->repoRoot, "/tmp");
}

// Fixtures that are not a JSON object are refused, and so is a bare number passed as bytes.
TEST(RecordReader, RefusesWhatIsNotARecord) {
    ManualClock clock;
    std::string root = reviewtest::makeRoot("junk");
    for (std::string fixture :
         {"truncated", "top_level_array", "top_level_string", "top_level_null", "binary_garbage"}) {
        std::string path = reviewtest::placeRecord(root, "qev_" + fixture + ".json", fixture + ".json");
        EXPECT_FALSE(QevService::parseReview(path, {}, clock)) << fixture;
    }
    EXPECT_FALSE(QevService::parseReview("42", "/r/.qev/findings/qev_n.json", {}, clock));

    // Nesting past the readers' bound is refused, even in a member the
    // record would otherwise ignore.
    std::string open(200'000, '[');
    // The first document never closes its brackets. The second is well formed, with 100,000
    // balanced brackets under members, and is still refused.
    EXPECT_FALSE(QevService::parseReview(open, "/r/.qev/findings/qev_deep.json", {}, clock));
    std::string nested = R"({"members": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    EXPECT_FALSE(QevService::parseReview(nested, "/r/.qev/findings/qev_deep.json", {}, clock));

    // A link to a good record, and a record over the cap, are not read.
    std::string good = reviewtest::placeRecord(root, "qev_good.json", "seed.json");
    // The good record reads first, so the link's refusal comes from its being a link and not from
    // its content.
    ASSERT_TRUE(QevService::parseReview(good, {}, clock));
    std::string link = reviewtest::findingsFolder(root) + "/qev_link.json";
    ASSERT_EQ(::symlink(good.c_str(), link.c_str()), 0);
    EXPECT_FALSE(QevService::parseReview(link, {}, clock));
    // The padding alone is kRecordByteCap bytes, so the file exceeds the cap by the length of its
    // wrapper.
    std::string big = reviewtest::writeRecord(root, "qev_big.json",
                                              "{\"pad\": \"" + std::string(QevService::kRecordByteCap, 'x') + "\"}");
    EXPECT_FALSE(QevService::parseReview(big, {}, clock));
}

// The fast parser and the general one must read every record alike: what
// the fast one takes it reads as the general one would, and what it refuses
// goes to the general one.
TEST(RecordReader, FastAndGeneralParsersReadRecordsAlike) {
    // Both parsers get the same bytes, path, read set and clock. EXPECT_EQ on the optional reviews
    // means they must agree on refusal as well as on every field. The documents cover the
    // fixtures, numeric edge values, nesting depths, duplicate keys, escapes and lone surrogates,
    // invalid UTF-8, a byte order mark, trailing text or commas, single quotes, raw tabs,
    // surrounding whitespace and empty input.
    ManualClock clock;
    std::vector<std::string> documents;
    for (const char* name : {"full_panel.json", "partial_panel.json", "seed.json", "older_worker.json",
                             "ill_typed.json", "binary_garbage.json", "top_level_array.json", "top_level_null.json",
                             "top_level_string.json", "truncated.json"})
        documents.push_back(testsupport::readFile(testsupport::fixturePath(std::string("review/") + name)));
    const std::string finding = R"({"severity":"HIGH","title":"t","line":LINE,"fingerprint":"f"})";
    const auto withLine = [&](const std::string& line) {
        std::string f = finding;
        f.replace(f.find("LINE"), 4, line);
        // The same text goes into both the finding's line and the member's duration_ms. Integer
        // limits around 2^63 and 2^64, exponents, overflow and non-numbers therefore reach both
        // kinds of number field. The id "r" is in the read set.
        return R"({"id":"r","members":{"zen":{"ran":true,"duration_ms":)" + line + R"(,"findings":[)" + f + "]}}}";
    };
    for (const char* line : {"7", "-0", "7.0", "7.5", "1e2", "-12", "9223372036854775807", "9223372036854775808",
                             "18446744073709551615", "18446744073709551616", "99999999999999999999", "1e308", "1e400",
                             "-1e400", "0.1e-400", "\"7\"", "true", "null"})
        documents.push_back(withLine(line));
    std::string deep;
    // Depths cluster between 118 and 130, so the two parsers are held to the same outcome at each
    // depth in that range.
    for (int depth : {100, 118, 119, 120, 121, 126, 127, 128, 129, 130, 200}) {
        deep = R"({"id":"d","extra":)" + std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']') + "}";
        documents.push_back(deep);
    }
    // The first entry repeats keys at the top level and among members, so both parsers must settle
    // duplicates the same way.
    const std::vector<std::string> more = {
        R"({"id":"first","id":"second","members":{"zen":{"ran":false},"zen":{"ran":true,"verdict":"OK"}}})",
        R"({"id":"caf\u00e9 \ud83d\ude00","headline":"a\u0000b"})",
        R"({"id":"lone \ud800 surrogate"})",
        R"({"id":"lone \udc00 low"})",
        "{\"id\":\"bad \xff bytes\"}",
        "{\"id\":\"overlong \xc0\xaf\"}",
        "\xEF\xBB\xBF{\"id\":\"after a byte order mark\"}",
        R"({"id":"x"} trailing)",
        R"({"id":"x",})",
        R"({"id":'x'})",
        "{\"id\":\"tab\there\"}",
        R"( {"id":"spaces"} )",
        "",
        "{}",
        "[]",
        R"({"panel":{"complete":true,"ran":["zen",7],"failReasons":["a"],"obsidian":{"ran":true}},"members":{"obsidian":{"findings":[{"title":"x"}]}}})",
        R"({"cost_usd":18446744073709551615,"target":{"kind":"commit","commits":[1,2,3],"file_count":3.9}})",
        R"({"reader":{"language":"de","headline":" Kopf "},"members":{"zen":{"findings":[{"reader_title":"T"}]}}})",
    };
    documents.insert(documents.end(), more.begin(), more.end());
    for (const auto& bytes : documents) {
        const auto fast = QevService::parseReview(bytes, "/nowhere/.qev/findings/qev_t.json", {"r"}, clock);
        const auto general =
            QevService::parseReviewWithGeneralParser(bytes, "/nowhere/.qev/findings/qev_t.json", {"r"}, clock);
        EXPECT_EQ(fast, general) << bytes.substr(0, 200);
    }
}

// A seat's cost and duration are one word each; every value a record can
// carry reads back as written, and absence stays absence.
TEST(RecordReader, SeatCostAndDurationReadAsWritten) {
    // Missing, null and string values read as none, while zero and negatives are kept. The extreme
    // doubles, including the smallest subnormal, read exactly. The fractional duration 1.9 is cut
    // to 1, and the int64 maximum is held.
    ManualClock clock;
    struct SeatNumbersCase {
        std::string fields;
        std::optional<double> cost;
        std::optional<std::int64_t> duration;
    };
    const std::vector<SeatNumbersCase> cases = {
        {"", std::nullopt, std::nullopt},
        {R"(,"cost_usd":null,"duration_ms":"12")", std::nullopt, std::nullopt},
        {R"(,"cost_usd":0,"duration_ms":0)", 0.0, 0},
        {R"(,"cost_usd":-0.5,"duration_ms":-1)", -0.5, -1},
        {R"(,"cost_usd":1.7976931348623157e308,"duration_ms":9223372036854775807)", std::numeric_limits<double>::max(),
         std::numeric_limits<std::int64_t>::max()},
        {R"(,"cost_usd":-1.7976931348623157e308,"duration_ms":-9223372036854775807)",
         std::numeric_limits<double>::lowest(), std::numeric_limits<std::int64_t>::min() + 1},
        {R"(,"cost_usd":4.9e-324,"duration_ms":1.9)", std::numeric_limits<double>::denorm_min(), 1},
        // The one value the duration cannot hold reads as none.
        {R"(,"duration_ms":-9223372036854775808)", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string bytes = R"({"id":"r","members":{"zen":{"ran":true)" + c.fields + "}}}";
        const auto review = QevService::parseReview(bytes, "/nowhere/.qev/findings/qev_t.json", {"r"}, clock);
        ASSERT_TRUE(review) << bytes;
        const auto& zen = memberNamed(*review, "zen");
        EXPECT_EQ(zen.costUSD.toOptional(), c.cost) << bytes;
        EXPECT_EQ(zen.durationMs.toOptional(), c.duration) << bytes;
        // has_value must agree with toOptional, not just the converted value.
        EXPECT_EQ(zen.costUSD.has_value(), c.cost.has_value()) << bytes;
    }
    // Equality tells absence from zero, and both reset() and assigning std::nullopt return a field
    // to absence.
    QevMemberResult absent;
    QevMemberResult zero;
    zero.costUSD = 0.0;
    zero.durationMs = 0;
    EXPECT_FALSE(absent == zero);
    zero.costUSD.reset();
    zero.durationMs = std::nullopt;
    EXPECT_TRUE(absent == zero);
    // With no room for a flag beside the value, absence has to be kept inside the word itself.
    static_assert(sizeof(QevOneWordOptional<double>) == sizeof(double));
    static_assert(sizeof(QevOneWordOptional<std::int64_t>) == sizeof(std::int64_t));
}

// A review read without its findings' long texts is the whole one with them
// left out: every other field, count and default the same.
TEST(RecordReader, ReadingWithoutBodiesIsTheWholeReviewWithThemLeftOut) {
    ManualClock clock;
    // One default stamp serves both reviews, so leaveOut marks them alike before they are
    // compared.
    const QevRecordStamp stamp{};
    for (const char* name : {"full_panel.json", "partial_panel.json", "seed.json", "older_worker.json",
                             "ill_typed.json", "binary_garbage.json", "truncated.json"}) {
        const std::string bytes = testsupport::readFile(testsupport::fixturePath(std::string("review/") + name));
        const std::string path = "/nowhere/.qev/findings/qev_t.json";
        auto whole = QevService::parseReview(bytes, path, {"r"}, clock);
        // The final argument asks for findings without their long texts; every other argument
        // matches the whole read.
        auto without = QevService::parseReview(bytes, path, {"r"}, clock, nullptr, QevService::FindingBodies::leftOut);
        // A record refused one way must be refused the other, and refused fixtures skip the
        // comparison.
        ASSERT_EQ(whole.has_value(), without.has_value()) << name;
        if (!whole) continue;
        for (const auto& m : without->members)
            for (const auto& f : m.findings)
                EXPECT_TRUE(f.detail.empty() && !f.evidence && !f.disproof && !f.fix) << name;
        // After stripping both with the same stamp, the two reviews must be equal in every
        // remaining field, count and default.
        QevFindingBodies::leaveOut(*whole, stamp);
        QevFindingBodies::leaveOut(*without, stamp);
        EXPECT_EQ(*whole, *without) << name;
    }
}
