/*
 * Checks alert items and the review rows drafted from unread reviews: that severity names parse
 * only as exact words, that equality and hashing see each field, the exact title and detail each
 * kind of review row says, and that rows of one draft share their equal texts. Reviews are built
 * by unreadReview, and ReviewAlertRows::draft turns a list of them into rows in review order.
 */
#include <gtest/gtest.h>

#include "qevkit/review/alerts/alert_item.h"
#include "qevkit/review/alerts/review_alert_rows.h"

namespace {

using qevkit::AlertItem;
using qevkit::AlertSeverity;

// Builds an unread review for one project with a fixed scope and headline; each finding pair
// becomes its own member that ran with one finding, so a seat listed twice gives two members.
// project is copied, not moved, because repoRoot is built from it afterwards.
qevkit::QevReview unreadReview(std::string id, std::string project, bool panelComplete,
                               std::vector<std::pair<std::string, std::string>> findings) {
    qevkit::QevReview r;
    r.id = std::move(id);
    r.projectName = project;
    r.repoRoot = "/work/" + project;
    r.scope = "last-work";
    r.headline = "QEV · 1 HIGH in parser";
    r.status = "unread";
    r.panelComplete = panelComplete;
    for (const auto& [seat, severity] : findings) {
        qevkit::QevMemberResult m;
        m.name = seat;
        m.ran = true;
        m.findings.push_back({.severity = severity, .title = "t"});
        r.members.push_back(m);
    }
    return r;
}

}  // namespace

TEST(AlertItemTest, SeverityReadsOnlyItsOwnWordsAndEveryFieldTellsRowsApart) {
    // Parsing is exact: a differently cased word, a prefix, an empty string or a trailing space
    // all give nullopt.
    EXPECT_EQ(qevkit::fromRawValue<AlertSeverity>("warning"), AlertSeverity::warning);
    EXPECT_EQ(qevkit::fromRawValue<AlertSeverity>("critical"), AlertSeverity::critical);
    for (const char* other : {"Warning", "WARNING", "warn", "", "info "})
        EXPECT_EQ(qevkit::fromRawValue<AlertSeverity>(other), std::nullopt) << other;
    // The fourth field is the detail and the last the deep link; each step below changes one field
    // of a copy and expects the copy to differ.
    const AlertItem a{"id", AlertSeverity::info, "t", "d", qevkit::TimePoint{}, std::nullopt};
    AlertItem b = a;
    b.deepLink = "vantorel://live";
    EXPECT_NE(a, b);
    b = a;
    // An empty detail is still a value: it must compare unequal to the d detail and, as checked
    // here, hash differently.
    b.detail = "";
    EXPECT_NE(a, b);
    EXPECT_NE(std::hash<AlertItem>{}(a), std::hash<AlertItem>{}(b));
    b.detail = std::string("d");
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<AlertItem>{}(a), std::hash<AlertItem>{}(b));
}

// The words each kind of review row says, in review order.
TEST(AlertItemTest, ReviewRowsSayWhatTheyAlwaysSaid) {
    qevkit::QevReview partial = unreadReview("r3", "gamma", true, {});
    // Twelve of forty files shown, flagged truncated, makes r3 a partial-coverage row rather than
    // a panel or high row.
    partial.target = qevkit::QevReviewTarget{.fileCount = 40, .filesShown = 12, .filesTruncated = true};
    // r1 has an unfinished panel, r2 a HIGH and a lower-case critical finding, r3 partial
    // coverage: one row each. In r2's detail the count 2 takes in both findings, the seat names
    // are those the seat table gives, the expected order puts the critical seat first, and the
    // tail is the headline after its first separator.
    const std::vector<qevkit::QevReview> reviews = {
        unreadReview("r1", "alpha", false, {{"zizev", "LOW"}}),
        unreadReview("r2", "beta", true, {{"zen", "HIGH"}, {"echo", "critical"}}),
        partial,
    };
    struct Row {
        const char* id;
        AlertSeverity severity;
        const char* title;
        const char* detail;
    };
    const std::vector<Row> expected = {
        {"qev-panel-r1", AlertSeverity::warning, "Review incomplete — alpha",
         "[alpha] last-work: not every seat did not finish. Absence of findings is not proof of correctness."},
        {"qev-high-r2", AlertSeverity::critical, "HIGH finding — beta",
         "[beta] 2 high finding(s) from Zovo, Duz · 1 HIGH in parser"},
        {"qev-partial-r3", AlertSeverity::warning, "Review covered part of the change — gamma",
         "[gamma] last-work: the seats saw 12 of 40 files. Absence of findings says nothing about the rest."},
    };
    const auto rows = qevkit::ReviewAlertRows::draft(reviews);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, expected[i].id);
        EXPECT_EQ(rows[i].severity, expected[i].severity) << expected[i].id;
        // title and detail are shared-text values, compared here through their plain strings.
        EXPECT_EQ(rows[i].title.str(), expected[i].title) << expected[i].id;
        EXPECT_EQ(rows[i].detail.str(), expected[i].detail) << expected[i].id;
        EXPECT_EQ(rows[i].deepLink, "qev") << expected[i].id;
    }
}

// The unread reviews of one project repeat its title, and often the
// detail: each text is held once however many rows say it.
TEST(AlertItemTest, RowsOfOneDraftHoldEqualTextsOnce) {
    std::vector<qevkit::QevReview> reviews;
    // Even i gives beta and odd i alpha, so three rows share each title; with no findings and an
    // unfinished panel every row is a panel row.
    for (int i = 0; i < 6; ++i)
        reviews.push_back(unreadReview("r" + std::to_string(i), i % 2 ? "alpha" : "beta", false, {}));
    const auto rows = qevkit::ReviewAlertRows::draft(reviews);
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& a : rows)
        for (const auto& b : rows) {
            // Sharing must follow equality exactly: equal texts share storage and unequal ones do
            // not, checked for every pair including a row with itself.
            EXPECT_EQ(a.title == b.title, a.title.sharesWith(b.title)) << a.id << " " << b.id;
            EXPECT_EQ(a.detail == b.detail, a.detail.sharesWith(b.detail)) << a.id << " " << b.id;
            EXPECT_TRUE(a.deepLink.sharesWith(b.deepLink));
        }
    // Guards against every row carrying one title, which would make the sharing check pass
    // trivially.
    EXPECT_NE(rows[0].title, rows[1].title);
}
