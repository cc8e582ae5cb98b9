/*
 * Checks how AlertOpening turns an alert row into something to open: each deep link maps to a kind
 * or route, and for the "qev" link the text after the em dash in the title picks a watch root to
 * focus. The root comes back normalised, and none is given when no root matches or the title has
 * no dash.
 */
#include <gtest/gtest.h>

#include "qevkit/review/alerts/alert_opening.h"

namespace {

using qevkit::AlertOpening;

// Only the deep link and the title vary; the id, severity, description and the empty fifth field
// are fixed.
qevkit::AlertItem row(std::optional<std::string> link, std::string title = "t") {
    return {"id", qevkit::AlertSeverity::warning, std::move(title), "d", {}, std::move(link)};
}

TEST(AlertOpeningTest, DeepLinkTable) {
    // The "/w/./alpha" root is expected back as "/w/alpha".
    const std::vector<std::string> roots = {"/w/beta", "/w/./alpha"};
    EXPECT_EQ(AlertOpening::of(row(std::nullopt), roots, "/h").kind, AlertOpening::Kind::nothing);
    EXPECT_EQ(AlertOpening::of(row("settings"), roots, "/h").kind, AlertOpening::Kind::settings);
    EXPECT_EQ(AlertOpening::of(row("kestrune"), roots, "/h").route, "decisions");
    EXPECT_EQ(AlertOpening::of(row("live"), roots, "/h").route, "findings");
    EXPECT_EQ(AlertOpening::of(row("audit"), roots, "/h").route, "findings");
    EXPECT_EQ(AlertOpening::of(row("team"), roots, "/h").route, "team");
    auto review = AlertOpening::of(row("qev", "HIGH finding \u2014 Alpha"), roots, "/h");
    EXPECT_EQ(review.route, "findings");
    EXPECT_EQ(review.focusRoot, "/w/alpha");
    // "Gamma" names no root folder, so no focus root is given even though the route is found.
    EXPECT_EQ(AlertOpening::of(row("qev", "HIGH finding \u2014 Gamma"), roots, "/h").focusRoot, std::nullopt);
    EXPECT_EQ(AlertOpening::of(row("qev", "no dash at all"), roots, "/h").focusRoot, std::nullopt);
}

TEST(AlertOpeningTest, AFolderNameInsideTheProjectNameMatches) {
    // The trailing dash leaves an empty last part, yet "The Beta app" still matches the beta
    // folder.
    EXPECT_EQ(AlertOpening::focusRootFor("Review incomplete \u2014 The Beta app \u2014", {"/w/beta"}, "/h"), "/w/beta");
    // Here the title holds only the "oxtrel" part of "oxtrel-mono", and that root is still picked
    // over "/w/a".
    EXPECT_EQ(AlertOpening::focusRootFor("x \u2014 Oxtrel desktop", {"/w/a", "/w/oxtrel-mono"}, "/h"),
              "/w/oxtrel-mono");
}

}  // namespace
