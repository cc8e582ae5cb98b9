/*
 * Exercises PopoverModel::make, which turns overview rows and fleet readings into what the menu
 * bar popover shows: the listed project rows, a worst-state line with its tone, a fallback
 * sentence, and chips for enrolment, bylaw reach and spend. Each test builds its Inputs through
 * the ran helper, changes single fields, and calls make again, so every expectation reads one
 * freshly made model. The cases fix the cap on listed rows, the readings used when nothing is
 * listed, the per-row words and outlines, and how chip texts and colours follow their inputs.
 */
#include "vantorel/screens/menubar/popover_model.h"

#include <gtest/gtest.h>

#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"

using namespace vantorel;
using HonestKind = qevkit::HonestState::Kind;
using StandingKind = OverviewStanding::Kind;

namespace {

// Builds a row under a fixed home folder, with the display path as the ~ form of the same name.
// Watched is derived from the standing, so only a notWatched standing gives an unwatched row; the
// outline test relies on this for its one dashed row.
OverviewRow overviewRow(std::string name, OverviewStanding standing, std::optional<std::string> review = std::nullopt) {
    OverviewRow row;
    row.root = "/home/a/" + name;
    row.name = name;
    row.displayPath = "~/" + name;
    row.watched = standing.kind != StandingKind::notWatched;
    row.standing = standing;
    row.newestReviewID = std::move(review);
    return row;
}

// Shorthand for a standing of kind review that carries the given honest state.
OverviewStanding reviewed(HonestKind kind) { return {StandingKind::review, kind}; }

// Inputs with discovery marked as done. The before-discovery case resets discoveryRan after
// calling this.
PopoverModel::Inputs ran(std::vector<OverviewRow> rows) {
    PopoverModel::Inputs in;
    in.rows = std::move(rows);
    in.discoveryRan = true;
    return in;
}

// Seven reviewed rows and two with no review set up: only five rows are listed, and the two bare
// rows give a noReviewCount of 2.
TEST(PopoverModel, ShowsFiveReviewedRowsAndCountsTheRest) {
    std::vector<OverviewRow> rows;
    for (int i = 0; i < 7; ++i)
        rows.push_back(overviewRow("p" + std::to_string(i), reviewed(HonestKind::completeClean)));
    rows.push_back(overviewRow("bare1", {StandingKind::noReviewSetUp}));
    rows.push_back(overviewRow("bare2", {StandingKind::noReviewSetUp}));
    const PopoverModel m = PopoverModel::make(ran(rows));
    EXPECT_EQ(m.list, PopoverModel::List::rows);
    ASSERT_EQ(m.shown.size(), 5u);
    EXPECT_EQ(m.noReviewCount, 2);
    // Every listed row but the last carries a separator, so four of the five have one.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(m.shown[i].separatorBelow) << i;
    EXPECT_FALSE(m.shown[4].separatorBelow);
    // The help text pairs the row name with the display path that overviewRow built.
    EXPECT_EQ(m.shown[0].help, "Open p0 — ~/p0");
}

TEST(PopoverModel, ReadingsWhenNothingIsListed) {
    struct Case {
        const char* name;
        bool discoveryRan;
        std::vector<OverviewRow> rows;
        PopoverModel::List list;
        std::string worstText;
        qevkit::ColorToken tone;
        std::string sentenceStart;
    };
    // Before discovery the given row is ignored: the list reads notReadYet in the unverified tone
    // and there is no worst state. After discovery, no rows at all or only unset rows give a
    // sentence in the blocked tone.
    const Case cases[] = {
        {"before discovery",
         false,
         {overviewRow("web", reviewed(HonestKind::completeClean))},
         PopoverModel::List::notReadYet,
         "worst: not read yet",
         qevkit::StateColor::unverified,
         ""},
        {"nothing found",
         true,
         {},
         PopoverModel::List::sentence,
         "worst: never opened",
         qevkit::StateColor::blocked,
         "No project was found on this computer yet."},
        {"no review set up anywhere",
         true,
         {overviewRow("a", {StandingKind::noReviewSetUp}), overviewRow("b", {StandingKind::noReviewSetUp})},
         PopoverModel::List::sentence,
         "worst: no review set up",
         qevkit::StateColor::blocked,
         "No project here has a review set up."},
    };
    for (const Case& c : cases) {
        PopoverModel::Inputs in = ran(c.rows);
        in.discoveryRan = c.discoveryRan;
        const PopoverModel m = PopoverModel::make(in);
        EXPECT_EQ(m.list, c.list) << c.name;
        EXPECT_EQ(m.worstText, c.worstText) << c.name;
        EXPECT_EQ(m.worstTone, c.tone) << c.name;
        // rfind at position 0 checks that the sentence starts with the expected text. An empty
        // start always matches, so the before-discovery case asserts nothing about its sentence.
        EXPECT_EQ(m.sentence.rfind(c.sentenceStart, 0), 0u) << c.name;
        // worst is set exactly when discovery ran, including the empty list, whose worst text
        // still reads never opened.
        EXPECT_EQ(c.discoveryRan, m.worst.has_value()) << c.name;
    }
}

TEST(PopoverModel, RowWordsTonesAndOutlines) {
    // One row per reading. The found and judged rows share the same state and differ only in their
    // review id.
    std::vector<OverviewRow> rows = {
        overviewRow("open", reviewed(HonestKind::neverOpened)),
        overviewRow("found", reviewed(HonestKind::completeWithFindings), "r1"),
        overviewRow("judged", reviewed(HonestKind::completeWithFindings), "r2"),
        overviewRow("partial", reviewed(HonestKind::partiallyReviewed)),
        overviewRow("stray", {StandingKind::notWatched}),
    };
    PopoverModel::Inputs in = ran(rows);
    // Only the review id r1 reports an unjudged finding, so only the found row gets the not-judged
    // suffix, while judged with r2 shows plain with findings.
    in.hasUnjudgedFinding = [](const std::string& id) { return id == "r1"; };
    const PopoverModel m = PopoverModel::make(in);
    ASSERT_EQ(m.shown.size(), 5u);
    EXPECT_EQ(m.shown[0].word, "never opened");
    EXPECT_EQ(m.shown[1].word, "with findings · not judged");
    // The accessible label is the row name, a comma, then the same word.
    EXPECT_EQ(m.shown[1].accessibleLabel, "found, with findings · not judged");
    EXPECT_EQ(m.shown[2].word, "with findings");
    EXPECT_EQ(m.shown[3].tone, qevkit::StateColor::attention);
    // Only the unwatched stray row is drawn dashed.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(m.shown[i].dashed, i == 4) << i;
    // With a neverOpened row present, it wins the worst reading over the rows with findings and
    // the partial row.
    EXPECT_EQ(m.worstText, "worst: never opened");
}

TEST(PopoverModel, FleetHealthChips) {
    PopoverModel::Inputs in = ran({});
    // One vault team with a member enrolment reads enrolled in the signal colour. Three teams read
    // as a count, and zero teams fall back to the secondary label colour.
    in.vaultTeamCount = 1;
    in.enrolment = qevkit::TeamEnrolmentReading::of(1, "member", std::nullopt);
    EXPECT_EQ(PopoverModel::make(in).enrolment.text, "enrolled");
    EXPECT_EQ(PopoverModel::make(in).enrolment.colour, qevkit::Theme::signal);
    in.vaultTeamCount = 3;
    EXPECT_EQ(PopoverModel::make(in).enrolment.text, "3 teams");
    in.vaultTeamCount = 0;
    EXPECT_EQ(PopoverModel::make(in).enrolment.colour, qevkit::SystemColor::secondaryLabel);

    // The keyring refused: "not read", and the help carries the status.
    in.vaultUnreadable = -25293;
    // The same status is given to both the vault reading and the enrolment, and the help text
    // quotes it.
    in.enrolment = qevkit::TeamEnrolmentReading::of(0, "", -25293);
    const PopoverModel refused = PopoverModel::make(in);
    EXPECT_EQ(refused.enrolment.text, "enrolment not read");
    EXPECT_NE(refused.enrolment.help.find("status -25293"), std::string::npos);

    // The bylaw chip reads not read yet until the reach counts are set. With 3 of 5 reached and
    // the install OK, it reads 3/5 current in signal.
    EXPECT_EQ(PopoverModel::make(in).bylaw.text, "not read yet");
    in.bylawReachNeed = 5;
    in.bylawReachOk = 3;
    in.bylawInstallOK = true;
    EXPECT_EQ(PopoverModel::make(in).bylaw.text, "3/5 current");
    EXPECT_EQ(PopoverModel::make(in).bylaw.colour, qevkit::Theme::signal);

    // Without a spend face the chip reads spend not read. A near face maps to beacon at 0.75
    // opacity.
    EXPECT_EQ(PopoverModel::make(in).spend.text, "spend not read");
    in.spend = SpendChipFace{"$40 of $50", SpendChipFace::Tone::near, "near"};
    const PopoverModel near = PopoverModel::make(in);
    EXPECT_EQ(near.spend.colour, qevkit::Theme::beacon);
    EXPECT_DOUBLE_EQ(near.spend.opacity, 0.75);
    // The health label joins the bylaw, worst, enrolment and spend texts with commas, in that
    // order.
    EXPECT_EQ(near.healthLabel, "Fleet health: 3/5 current, worst: never opened, enrolment not read, $40 of $50");
}

}  // namespace
