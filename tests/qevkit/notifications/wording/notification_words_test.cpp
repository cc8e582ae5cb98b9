/*
 * Checks how notification events are worded in English: project and reason fallbacks, severity
 * words, the file or service name pulled from a headline, alert title and body pairs, single
 * digest lines, and the digest that caps its lines and sums up the rest. A shared fixture builds
 * finding events and digest lines, so each check varies only the fields it cares about.
 */
#include "qevkit/notifications/wording/notification_words.h"

#include <gtest/gtest.h>

#include "qevkit/foundation/l10n/l10n.h"

namespace {

using namespace qevkit;
namespace Words = NotificationWords;
using Topic = NotificationDigestLine::Topic;

struct WordsTest : ::testing::Test {
    // Built over the English floor table with the English locale, so each expected string below is
    // the literal English text.
    L10n l10n{std::nullopt, EnglishFloor::table(), AppLocale::en};
    // 2027-01-04 09:05 UTC
    TimePoint t0 = TimePoint{std::chrono::sys_days{std::chrono::year{2027} / 1 / 4}} + std::chrono::minutes{9 * 60 + 5};

    // Every finding is a findingHigh event for "shop". detail carries the severity word the
    // wording reads, and partial and seatDown set the two flags whose wording the alert table
    // checks.
    NotificationEvent finding(std::optional<std::string> detail, bool partial = false, bool seatDown = false) {
        NotificationEvent e;
        e.kind = NotificationKind::findingHigh;
        e.project = "shop";
        e.detail = std::move(detail);
        e.partial = partial;
        e.panelIncomplete = seatDown;
        return e;
    }
    // Both time fields take t0, and the field after the count is left empty.
    NotificationDigestLine digestLine(Topic topic, NotificationKind kind, std::int64_t count,
                                      std::optional<std::string> project = std::nullopt) {
        return {topic, kind, std::move(project), count, std::nullopt, t0, t0};
    }
};

TEST_F(WordsTest, ProjectsReasonsAndSeverities) {
    // An empty project name reads the same as a missing one. A severity word outside the known set
    // gives no short word.
    EXPECT_EQ(Words::project(l10n, ""), "A project");
    EXPECT_EQ(Words::project(l10n, std::nullopt), "A project");
    EXPECT_EQ(Words::reason(l10n, std::nullopt), "an auditor didn’t finish");
    EXPECT_EQ(Words::reason(l10n, IncompleteReason::keyLimit), "the review key hit its limit");
    EXPECT_EQ(Words::severityWord(l10n, "medium"), "MED");
    EXPECT_EQ(Words::severityWord(l10n, "SEVERE"), std::nullopt);
}

TEST_F(WordsTest, Targets) {
    // The target is the text after "on ", up to " — " or the end. Sixty characters pass; sixty-one
    // give nothing, as do an empty target and a missing headline.
    EXPECT_EQ(Words::target("2 HIGH on src/api/auth.ts — token check skipped"), "src/api/auth.ts");
    EXPECT_EQ(Words::target("1 HIGH on payments-service"), "payments-service");
    EXPECT_EQ(Words::target("1 HIGH on " + std::string(61, 'x') + " — y"), std::nullopt);
    EXPECT_EQ(Words::target("1 HIGH on " + std::string(60, 'x')), std::string(60, 'x'));
    EXPECT_EQ(Words::target("1 HIGH on "), std::nullopt);
    EXPECT_EQ(Words::target(std::nullopt), std::nullopt);
}

TEST_F(WordsTest, AlertPairsAsATable) {
    struct Case {
        NotificationEvent event;
        std::optional<std::string> headline;
        const char* title;
        const char* bodyStart;
    };
    NotificationEvent stuck;
    stuck.kind = NotificationKind::reviewIncomplete;
    stuck.reason = IncompleteReason::noLocalModel;
    // The headline only feeds the body: with "1 HIGH on api.ts" the body names api.ts, and without
    // one it opens generically. An unknown severity is quoted in the title, and partial and
    // seatDown each change both title and body.
    const Case cases[] = {
        {finding("HIGH"), "1 HIGH on api.ts", "shop just caught a HIGH", "It’s in api.ts — a HIGH"},
        {finding(std::nullopt), std::nullopt, "shop just caught a HIGH", "A HIGH just landed"},
        {finding("SEVERE"), std::nullopt, "shop has something nobody could rank yet (SEVERE)", "SEVERE isn’t a pass"},
        {finding("HIGH", true), std::nullopt, "One reviewer flagged shop — HIGH so far", "The rest of the panel"},
        {finding("CRITICAL", true, true), std::nullopt, "shop caught a CRITICAL — with one reviewer down",
         "One reviewer couldn’t finish"},
        {stuck, std::nullopt, "A project isn’t getting reviewed right now", "Because no local model is running,"},
    };
    for (const auto& c : cases) {
        auto [title, body] = Words::alert(l10n, c.event, c.headline);
        EXPECT_EQ(title, c.title);
        EXPECT_TRUE(body.starts_with(c.bodyStart)) << body;
    }
    // Switching tone changes this title only by the "Heads up — " lead-in.
    l10n.setTone(Tone::vibe);
    EXPECT_EQ(Words::alert(l10n, finding("HIGH"), std::nullopt).first, "Heads up — shop just caught a HIGH");
}

TEST_F(WordsTest, DigestLines) {
    // The kind gives the severity word, and the count is written as ×3 after it.
    EXPECT_EQ(Words::line(l10n, digestLine(Topic::findings, NotificationKind::findingLow, 3, "web")),
              "web came up LOW ×3 — all in Findings");
    // A bylaw drift line leaves out the project, so "ignored" never shows.
    EXPECT_EQ(Words::line(l10n, digestLine(Topic::bylawDrift, NotificationKind::bylawDrift, 2, "ignored")),
              "Your bylaw drifted ×2 — Bylaw shows where");
    EXPECT_EQ(Words::line(l10n, digestLine(Topic::reviewResumed, NotificationKind::reviewIncomplete, 1, "p")),
              "p is getting reviewed again");
}

TEST_F(WordsTest, DigestWritesFourLinesAndSumsTheRest) {
    std::vector<NotificationDigestLine> lines(4, digestLine(Topic::laneBus, NotificationKind::laneBus, 1));
    // The cap is four lines. Four lines give three line breaks and no tail; a fifth is summed up
    // as "…plus 1 more", while lines keeps all five. The title shows t0 in the given zone in
    // 12-hour form, with a narrow no-break space before AM.
    auto four = Words::digest(l10n, lines, 4, t0, "UTC");
    EXPECT_EQ(std::count(four.body.begin(), four.body.end(), '\n'), 3);
    EXPECT_EQ(four.body.find("more"), std::string::npos);
    EXPECT_EQ(four.title, "Your catch-up since 9:05\u202fAM");
    lines.push_back(digestLine(Topic::other, NotificationKind::spend, 1));
    auto five = Words::digest(l10n, lines, 4, t0, "UTC");
    EXPECT_TRUE(five.body.ends_with("…plus 1 more — open Vantorel for the rest"));
    EXPECT_EQ(five.lines, lines);
}

}  // namespace
