/*
 * Builds the fact sheet from discovered projects and parsed review records, then checks what
 * reaches it and what is held back. Records are written as real JSON files in the test's home and
 * parsed by the review reader, so the build sees records exactly as that reader produces them. The
 * tests trace the state word, severity counts, name redaction, project order and ids. They also
 * exercise crewFacts, fileName and admitted, the gates that decide which crew standing, file names
 * and finding summaries may be said.
 */
#include <gtest/gtest.h>

#include "ivukit/brain/context/ivu_qev_context.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/records/qev_record_reader.h"
#include "qevkit/review/seats/honest_state.h"
#include "support/test_env.h"

namespace ivukit {
namespace {

namespace Context = IvuQevContext;

// A review record of the worker's own format, written under
// <root>/.qev/findings/ in the test's home and read back by the real reader.
qevkit::QevReview contextRecord(const std::string& root, const std::string& id, const std::string& createdAt,
                                bool complete, const std::string& findings) {
    // The file name is the record id, so "old" and "new" under harbor are two records of one
    // project.
    const std::string path = root + "/.qev/findings/" + id + ".json";
    // created_at places the record in time, and panel.complete decides complete versus partial.
    // The single member "zizev" carries the findings array given by the caller.
    testsupport::writeFile(
        path, R"({"id":")" + id + R"(","created_at":")" + createdAt +
                  R"(","project":{"id":"p","display_name":"P"},"scope":"last-commit",)" + R"("panel":{"complete":)" +
                  (complete ? "true" : "false") + R"(,"expected":1,"ran":["zizev"],"failed":[]},)" +
                  R"("members":{"zizev":{"ran":true,"verdict":"FLAG","findings":)" + findings + "}}}");
    const qevkit::SystemClock clock;
    auto review = qevkit::QevService::parseReview(path, {}, clock);
    // A record that fails to parse fails the test but still returns an empty review, so the
    // remaining checks run.
    EXPECT_TRUE(review) << path;
    return review.value_or(qevkit::QevReview{});
}

// A plain-explanation reader that loads nothing, so a top finding can carry only its severity.
const Context::PlainReader kContextNoSidecar = [](const qevkit::QevReview&) {
    return qevkit::QevPlainExplanation::Loaded{};
};

TEST(IvuQevContext, BuildsEachProjectFromItsNewestRecordOnly) {
    const std::string home = testsupport::TestEnv::current().home;
    const std::string harbor = home + "/work/harbor";
    const std::string web = home + "/work/web";
    // Harbor has an older complete record with one CRITICAL finding and a newer one with HIGH,
    // "high" and LOW findings; web has only a partial record.
    std::vector<qevkit::QevReview> reviews{
        contextRecord(harbor, "old", "2026-01-01T00:00:00Z", true,
                      R"([{"severity":"CRITICAL","title":"Old","file":"src/old.c","line":3}])"),
        contextRecord(
            harbor, "new", "2026-02-01T00:00:00Z", true,
            R"([{"severity":"HIGH","title":"A","file":"src/a.c","line":4},{"severity":"high","title":"B"},{"severity":"LOW","title":"C"}])"),
        contextRecord(web, "part", "2026-02-02T00:00:00Z", false, R"([{"severity":"MEDIUM","title":"D"}])"),
    };
    // Each entry holds a path, a display name and two flags. The results below show the first flag
    // is watched and the second is review set up: shed is unwatched with review set up, and attic
    // is watched without it.
    const std::vector<qevkit::DiscoveredProject> projects{
        {harbor, "harbor", true, true},
        {web, "web", true, true},
        {home + "/work/attic", "attic", true, false},
        {home + "/work/shed", "shed", false, true},
        {home, "me", true, false},
        {home + "/work/Ada", "ADA", true, false},
        {home + "/work/a~b", "a~b", false, false},
    };
    const IvuFactSheet sheet = Context::build(projects, reviews, "ada", home, kContextNoSidecar, std::nullopt, {});
    std::map<std::string, IvuFactSheet::Project> byName;
    for (const auto& p : sheet.projects) byName.emplace(p.name, p);

    const IvuFactSheet::Project& h = byName.at("harbor");
    EXPECT_EQ(h.stateWord, qevkit::word(HonestKind::completeWithFindings));
    // HIGH and "high" count as one severity, so the newest record's three findings give 3 in all,
    // 2 of them at the top severity.
    EXPECT_EQ(h.maxSeverity, "HIGH");
    EXPECT_EQ(h.findingCount, 3);
    EXPECT_EQ(h.countAtMaxSeverity, 2);
    // The older record's CRITICAL finding is the top finding, without a
    // sidecar only its severity: no summary, file or line.
    ASSERT_TRUE(h.topFinding);
    EXPECT_EQ(*h.topFinding,
              IvuFactSheet::TopFinding::make("CRITICAL", std::nullopt, std::nullopt, std::nullopt, false));

    const IvuFactSheet::Project& w = byName.at("web");
    EXPECT_EQ(w.stateWord, qevkit::word(HonestKind::partiallyReviewed));
    // A partial review still reports its worst severity, but gives no count.
    EXPECT_EQ(w.maxSeverity, "MEDIUM");
    EXPECT_EQ(w.findingCount, std::nullopt);

    const IvuFactSheet::Project& a = byName.at("attic");
    EXPECT_EQ(a.stateWord, qevkit::word(HonestKind::neverOpened));
    EXPECT_EQ(a.findingCount, std::nullopt);
    EXPECT_EQ(a.maxSeverity, std::nullopt);
    // The never-opened project has no newest record and no severity.
    EXPECT_EQ(a.newest, std::nullopt);

    const IvuFactSheet::Project& s = byName.at("shed");
    EXPECT_TRUE(s.hasReviewSetUp);
    EXPECT_FALSE(s.watched);
    // An unwatched project gets no state word, even with review set up.
    EXPECT_EQ(s.stateWord, std::nullopt);

    // Harbor, web, attic, shed and "a b" are all found by name, so the remaining two entries are
    // "me" at the home folder itself and "ADA". ADA matches the account "ada" apart from case, and
    // both are shown as "home folder".
    EXPECT_EQ(std::ranges::count_if(sheet.projects, [](const auto& p) { return p.name == "home folder"; }), 2);
    // The tilde in "a~b" is shown as a space.
    EXPECT_TRUE(byName.contains("a b"));
    EXPECT_EQ(sheet.crew, std::nullopt);
    // The shared project order: of the watched, the never opened come first.
    const auto firstWatched = std::ranges::find_if(sheet.projects, [](const auto& p) { return p.watched; });
    ASSERT_NE(firstWatched, sheet.projects.end());
    EXPECT_EQ(firstWatched->stateWord, qevkit::word(HonestKind::neverOpened));
    // Every project id is 16 characters long.
    for (const auto& p : sheet.projects) EXPECT_EQ(p.id.size(), 16u);
    // standardRoot removes a trailing "/./" and a doubled slash, so both spellings of harbor's
    // path give one id.
    EXPECT_EQ(Context::projectId(Context::standardRoot(harbor + "/./", home)),
              Context::projectId(Context::standardRoot(home + "//work/harbor", home)));
    // With an empty third argument, the name is kept as it stands, case included.
    EXPECT_EQ(Context::redactedName("ADA", "/x", "", "/home/ada"), "ADA");
}

TEST(IvuQevContext, CrewUnreadIsNotTheSameAsNotDrafted) {
    using Kind = qevkit::crew::CrewStore::Reading::Kind;
    qevkit::crew::CrewStore::Reading unreadable;
    unreadable.kind = Kind::unreadable;
    qevkit::crew::CrewStore::Reading absent;
    absent.kind = Kind::absent;
    // An unreadable crew file and an absent one are told apart: the first yields Unreadable, the
    // second NotDrafted.
    EXPECT_EQ(Context::crewFacts({unreadable, std::nullopt}, {}, {}).standing,
              IvuCrewFacts::Standing(IvuCrewFacts::Unreadable{}));
    EXPECT_EQ(Context::crewFacts({absent, std::nullopt}, {}, {}).standing,
              IvuCrewFacts::Standing(IvuCrewFacts::NotDrafted{}));
}

TEST(IvuQevContext, TheGatesWithholdWhatMustNotBeSaid) {
    struct FileCase {
        std::optional<std::string> file;
        std::optional<std::string> name;
    };
    // fileName keeps only the last component of a file path. A folder, the root, a path ending in
    // "..", a name holding the pipeline's name or the account name "ada", the address-like
    // "me@host" and a missing file all give nothing.
    const FileCase files[] = {
        {"src/auth/refresh.ts", "refresh.ts"},
        {"src/", std::nullopt},
        {"/", std::nullopt},
        {"a/..", std::nullopt},
        {"qev_notes.md", std::nullopt},
        {"ada_notes.md", std::nullopt},
        {"me@host", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const FileCase& c : files) EXPECT_EQ(Context::fileName(c.file, "ada"), c.name) << c.file.value_or("-");
    // A one-letter account name does not withhold a file name that merely starts with it.
    EXPECT_EQ(Context::fileName("a_notes.md", "a"), "a_notes.md");

    qevkit::QevReview review;
    review.panelComplete = true;
    qevkit::QevFindingItem finding;
    finding.severity = "HIGH";
    finding.title = "Token refresh retries without a limit";
    // A summary is admitted with its leading "HIGH:" and its final period stripped.
    EXPECT_EQ(Context::admitted("HIGH: Token refresh retries without a limit.", finding, review, "ada"),
              "Token refresh retries without a limit");
    // A summary that names a model is withheld.
    EXPECT_EQ(Context::admitted("GPT says the token refresh retries", finding, review, "ada"), std::nullopt);
    // Only spaces and a period leave nothing to say, so nothing is admitted.
    EXPECT_EQ(Context::admitted("  .", finding, review, "ada"), std::nullopt);
}

}  // namespace
}  // namespace ivukit
