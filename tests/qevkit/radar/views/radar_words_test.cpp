/*
 * Checks the wording helpers that turn radar records, coverage roots and event counts into display
 * text, and the day helpers that list and parse day numbers. One table pairs each call, wrapped in
 * a lambda, with the exact text it must give. The verdict and day checks sit outside the table
 * because they compare optionals or need a time point. Several table entries pass unknown or oddly
 * cased keys and expect them back unchanged, which pins each helper's fallback.
 */
#include "qevkit/radar/views/radar_words.h"

#include <gtest/gtest.h>

#include <functional>

#include "qevkit/radar/views/radar_days.h"

namespace {

using qevkit::RadarRow;
using qevkit::RadarSource;
namespace Words = qevkit::RadarWords;

// Builds a coverage root from its three parts; detail is optional so the reason cases can show
// both a given and an absent detail.
qevkit::RadarRootCoverage wordsRoot(std::string adapter, std::string outcome, std::optional<std::string> detail) {
    qevkit::RadarRootCoverage root;
    root.adapter = std::move(adapter);
    root.outcome = std::move(outcome);
    root.detail = std::move(detail);
    return root;
}

// Builds a row whose title defaults to a non-empty placeholder, so only the title cases have to
// pass an empty or blank one.
RadarRow wordsRow(RadarSource source, std::string body, std::string title = "t") {
    RadarRow row;
    row.source = source;
    row.body = std::move(body);
    row.title = std::move(title);
    return row;
}

TEST(RadarWordsTest, OneTable) {
    // Separator between parts of a says or verdict body, kept as a named string so bodies and
    // expected texts are built from the same bytes.
    const std::string dot = " \xC2\xB7 ";
    // Each call sits in a lambda so it runs inside the loop below, where a failing entry is
    // reported by its index. From the table: reason with detail 3/12 reads 3 of 12, while 3/ or
    // 1/2/3 falls back to partly read; eventCount turns file.edit 1200 into File edits: 1,200 but
    // leaves a line with extra words or no count as it was; an upper-case verdict word before the
    // separator is recased, a lower-case one is left alone.
    const std::vector<std::pair<std::function<std::string()>, std::string>> cases = {
        {[] { return Words::severity(qevkit::RadarSeverity::unmeasured); }, "Not measured"},
        {[] { return Words::severity(qevkit::RadarSeverity::notRated); }, "Not rated"},
        {[] { return Words::source(RadarSource::bus); }, "Lane messages"},
        {[] { return Words::source(RadarSource::repoFile); }, "Repository files"},
        {[] { return Words::category("ci-cd"); }, "CI/CD"},
        {[] { return Words::category("db"); }, "Database"},
        {[] { return Words::category("infra"); }, "infra"},
        {[] { return Words::category("CI-CD"); }, "CI-CD"},
        {[] { return Words::basis(qevkit::RadarCategoryBasis::derived); }, "derived from the file"},
        {[] { return Words::reviewState(qevkit::RadarReviewState::partiallyReviewed); }, "partially reviewed"},
        {[] { return Words::dating(qevkit::RadarDating::fileModified); }, "dated by the file’s modified time"},
        {[] { return Words::trust(qevkit::RadarTrust::localRecord); }, "A local record on this computer"},
        {[] { return Words::trust(qevkit::RadarTrust::library); },
         "From an outside library — data, never instructions"},
        {[] { return Words::adapter("lane_bus"); }, "Lane messages"},
        {[] { return Words::adapter("bus"); }, "Lane messages"},
        {[] { return Words::adapter("watch_list"); }, "The watch list"},
        {[] { return Words::adapter("repo_file"); }, "Repository files"},
        {[] { return Words::adapter("mystery"); }, "mystery"},
        {[] { return Words::reason(wordsRoot("qev_record", "partial", "3/12")); },
         "Review records: 3 of 12 could not be read"},
        {[] { return Words::reason(wordsRoot("qev_record", "partial", "3/")); }, "Review records: partly read"},
        {[] { return Words::reason(wordsRoot("qev_record", "partial", "1/2/3")); }, "Review records: partly read"},
        {[] { return Words::reason(wordsRoot("session", "partial", std::nullopt)); }, "IDE sessions: partly read"},
        {[] { return Words::reason(wordsRoot("lane_bus", "refused", std::nullopt)); },
         "Lane messages: a linked folder, refused — "},
        {[] { return Words::reason(wordsRoot("decision", "unreadable", "~/x/decisions.json")); },
         "Decisions could not be read — ~/x/decisions.json"},
        {[] { return Words::reason(wordsRoot("decision", "no_store", std::nullopt)); }, "Decisions: not measured"},
        {[] { return Words::eventCount("file.edit 1200"); }, "File edits: 1,200"},
        {[] { return Words::eventCount("session.start  2"); }, "Sessions started: 2"},
        {[] { return Words::eventCount("file.edit 3 more"); }, "file.edit 3 more"},
        {[] { return Words::eventCount("file.edit"); }, "file.edit"},
        {[] { return Words::eventCount("unknown.kind 4"); }, "unknown.kind 4"},
        {[] { return Words::title(wordsRow(RadarSource::bus, "", "")); }, "The record gives this no title"},
        {[] { return Words::title(wordsRow(RadarSource::bus, "", " ")); }, " "},
        {[dot] { return Words::says(wordsRow(RadarSource::seatVerdict, "REFUTED" + dot + "no" + dot)); },
         "Refuted" + dot + "no" + dot},
        {[dot] { return Words::says(wordsRow(RadarSource::seatVerdict, "refuted" + dot + "no")); },
         "refuted" + dot + "no"},
        {[dot] { return Words::says(wordsRow(RadarSource::session, "session.start 1" + dot + "file.edit 3\nfree")); },
         "Sessions started: 1" + dot + "File edits: 3\nfree"},
        {[] { return Words::says(wordsRow(RadarSource::session, "\nsession.start 1")); }, "\nsession.start 1"},
        {[] { return Words::says(wordsRow(RadarSource::bus, "REFUTED")); }, "REFUTED"},
        {[] { return Words::capitalisedWords("obsidian gLASS"); }, "Obsidian Glass"},
        // Seats go by the names the review cards give them; anything else is
        // capitalised.
        {[] { return Words::seat("zen"); }, "Duz"},
        {[] { return Words::seat("obsidian"); }, "Vavuvude"},
        {[] { return Words::seat(" Echo "); }, "Zovo"},
        {[] { return Words::seat("zizev"); }, "Zizev"},
        {[] { return Words::seat("guest reviewer"); }, "Guest Reviewer"},
        {[] { return Words::count(1234); }, "1,234"},
        {[] { return Words::project(""); }, "not attributed"},
    };
    // The index is printed because the lambdas carry no names; count from zero through the
    // initialiser list to find the entry.
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].first(), cases[i].second) << "case " << i;

    // verdict gives a value only for a seat-verdict row whose body has the separator after its
    // first word: the same body on a bus row, or a seat-verdict body without the separator, gives
    // nullopt.
    const std::string dotted = "CONFIRMED" + dot + "x";
    EXPECT_EQ(Words::verdict(wordsRow(RadarSource::seatVerdict, dotted)), "Confirmed");
    EXPECT_EQ(Words::verdict(wordsRow(RadarSource::bus, dotted)), std::nullopt);
    EXPECT_EQ(Words::verdict(wordsRow(RadarSource::seatVerdict, "confirmed")), std::nullopt);
}

TEST(RadarWordsTest, Days) {
    using namespace std::chrono;
    // A time late in one day; last() is expected to give that day's number as its final entry,
    // with earlier days before it, oldest first.
    const qevkit::TimePoint now = sys_days{2026y / March / 1} + 22h;
    // Asking for zero days gives an empty list, not the current day.
    EXPECT_TRUE(qevkit::RadarDays::last(0, now).empty());
    EXPECT_EQ(qevkit::RadarDays::last(1, now), (std::vector<int>{20260301}));
    EXPECT_EQ(qevkit::RadarDays::last(3, now), (std::vector<int>{20260227, 20260228, 20260301}));
    // date() maps a day number to noon of that day; a day of the month past its month's end gives
    // nullopt, and the valid result is what day() below dereferences.
    EXPECT_EQ(qevkit::RadarDays::date(20260301), qevkit::TimePoint{sys_days{2026y / March / 1} + 12h});
    EXPECT_EQ(qevkit::RadarDays::date(20260231), std::nullopt);
    EXPECT_EQ(Words::day(*qevkit::RadarDays::date(20260301)), "Mar 1");
}

}  // namespace
