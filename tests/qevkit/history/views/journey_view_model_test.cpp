/*
 * Checks the view models that turn history records into display values: the five journey counters,
 * the choice of journey screen, day cards, input rows, the resume card and the popover list state.
 * Tests build records by hand and compare the resulting strings, icons, flags and theme colours.
 */
#include <gtest/gtest.h>

#include "qevkit/foundation/design/theme.h"
#include "qevkit/history/views/history_list_model.h"
#include "qevkit/history/views/journey_view_model.h"

namespace {

using qevkit::LoadState;
using qevkit::Theme;
using qevkit::history::DayCardModel;
using qevkit::history::JourneyScreen;
using qevkit::history::KestruneJourneyEntry;

// Keeps only each counter's value string so a whole row can be compared at once.
std::vector<std::string> journeyCounterValues(const std::optional<qevkit::history::KestruneStats>& stats) {
    std::vector<std::string> out;
    for (const auto& counter : qevkit::history::journeyCounters(stats)) out.push_back(counter.value);
    return out;
}

// Missing stats give five dashes, as do fields left unset. Values use thousands separators, so
// 12345 shows as "12,345". The last counter adds input redactions to redactions, 3 + 2 = 5. The
// first counter shows journeys, with the accessibility label "4 days".
TEST(JourneyViewModel, CountersShowADashForWhatWasNotMeasured) {
    EXPECT_EQ(journeyCounterValues(std::nullopt), std::vector<std::string>(5, "—"));
    qevkit::history::KestruneStats stats;
    stats.exchanges = 12345;
    stats.projects = 2;
    stats.redactions = 3;
    EXPECT_EQ(journeyCounterValues(stats), (std::vector<std::string>{"—", "—", "12,345", "2", "3"}));
    stats.inputRedactions = 2;
    stats.journeys = 4;
    EXPECT_EQ(journeyCounterValues(stats)[4], "5");
    EXPECT_EQ(qevkit::history::journeyCounters(stats)[0].accessibilityLabel, "4 days");
}

// The second and third flags report whether the lists are empty. If either is false the screen is
// populated, whatever the load state. With both lists empty, an error shows its message, unless
// the fourth flag selects the no-journey-layer screen. Idle with both lists empty shows the empty
// state.
TEST(JourneyViewModel, OnlyTheListsDecideBetweenEmptyAndPopulated) {
    auto screen = JourneyScreen::choose(LoadState::error("gone"), true, true, false);
    EXPECT_EQ(screen.title, "Journey unavailable");
    EXPECT_EQ(screen.body, "gone");
    screen = JourneyScreen::choose(LoadState::error("old tool"), true, true, true);
    EXPECT_EQ(screen.title, "This kestrune build has no journey layer");
    EXPECT_EQ(screen.icon, "arrow.triangle.2.circlepath");
    EXPECT_EQ(JourneyScreen::choose(LoadState::error("gone"), false, true, false).kind, JourneyScreen::Kind::populated);
    EXPECT_EQ(JourneyScreen::choose(LoadState::loading(), true, true, false).kind, JourneyScreen::Kind::loading);
    EXPECT_EQ(JourneyScreen::choose(LoadState::loading(), true, false, false).kind, JourneyScreen::Kind::populated);
    EXPECT_EQ(JourneyScreen::choose(LoadState::idle(), true, true, false).title, "No distilled days yet");
}

// hasMore turns on when the narrative exceeds 320 characters, or when decisions are present. An
// empty project shows as "all projects" in a muted colour, and a GLOBAL scope does too. Fallback
// days warn, while deterministic days do not and take a list icon. An empty model gets the alert
// tone. With neither narrative nor decisions the card has no body.
TEST(JourneyViewModel, DayCardsSayHowTheDayWasWritten) {
    KestruneJourneyEntry entry;
    entry.day = "2026-03-04";
    entry.model = "claude-sonnet";
    entry.narrative = std::string(320, 'a');
    auto card = DayCardModel::of(entry);
    EXPECT_FALSE(card.hasMore);
    EXPECT_FALSE(card.warns);
    EXPECT_EQ(card.look.icon, "sparkles");
    EXPECT_EQ(card.projectBadge, "all projects");
    EXPECT_EQ(card.projectColor, Theme::vantorMuted);
    EXPECT_EQ(card.accessibilityLabel, "2026-03-04, all projects, AI-distilled");
    entry.narrative += "b";
    EXPECT_TRUE(DayCardModel::of(entry).hasMore);

    entry.narrative.clear();
    entry.decisions = "Keep rows plain.";
    entry.project = "app";
    entry.model = "fallback-index";
    card = DayCardModel::of(entry);
    EXPECT_TRUE(card.hasMore);
    EXPECT_TRUE(card.warns);
    EXPECT_EQ(card.look.tone, Theme::beacon);
    EXPECT_EQ(card.projectColor, Theme::signal);
    entry.scope = "GLOBAL";
    EXPECT_EQ(DayCardModel::of(entry).projectColor, Theme::vantorMuted);
    entry.model = "deterministic-rows";
    EXPECT_FALSE(DayCardModel::of(entry).warns);
    EXPECT_EQ(DayCardModel::of(entry).look.icon, "list.bullet.rectangle");
    entry.model = "";
    EXPECT_EQ(DayCardModel::of(entry).look.tone, Theme::alert);
    entry.decisions.clear();
    EXPECT_FALSE(DayCardModel::of(entry).hasBody);
}

// The stamp is cut to date plus hours and minutes. The secret badge needs a positive redaction
// count; unset or zero hides it.
TEST(JourneyViewModel, InputRowsAndTheResumeCard) {
    qevkit::history::KestruneInputRecord input;
    input.harness = "claude";
    input.ts = "2026-03-04T09:15:22Z";
    input.body = "find the parser";
    auto row = qevkit::history::InputRowModel::of(input);
    EXPECT_EQ(row.stamp, "2026-03-04 09:15");
    EXPECT_FALSE(row.showsProject);
    EXPECT_FALSE(row.showsSecretBadge);
    input.redactionCount = 0;
    EXPECT_FALSE(qevkit::history::InputRowModel::of(input).showsSecretBadge);
    input.redactionCount = 2;
    EXPECT_TRUE(qevkit::history::InputRowModel::of(input).showsSecretBadge);

    qevkit::history::KestruneResume resume;
    resume.days = 7;
    resume.generatedAt = "2026-03-04T09:15:22Z";
    auto card = qevkit::history::ResumeCardModel::of(resume);
    // With no days the provenance is unknown, giving the alert tone. The next prompt shows only
    // the last path component and, once a timestamp exists, just its date.
    EXPECT_EQ(card.windowLine, "Last 7 day(s) · generated 2026-03-04 09:15");
    EXPECT_EQ(card.provenanceTone, Theme::alert);
    EXPECT_FALSE(card.nextPromptName);
    resume.nextPrompt = qevkit::history::KestruneNextPrompt{"/work/app/NEXT.md", std::nullopt, std::nullopt};
    card = qevkit::history::ResumeCardModel::of(resume);
    EXPECT_EQ(card.nextPromptName, std::optional<std::string>("NEXT.md"));
    EXPECT_FALSE(card.nextPromptUpdated);
    resume.nextPrompt->mtime = "2026-03-04T09:15:22Z";
    EXPECT_EQ(qevkit::history::ResumeCardModel::of(resume).nextPromptUpdated,
              std::optional<std::string>("updated 2026-03-04"));
}

// A note wins when the list is empty, even over an error. Once rows exist, loading still shows the
// list, but an error replaces it. A ready, empty list without a note shows nothing.
TEST(JourneyViewModel, PopoverListStates) {
    using Content = qevkit::history::HistoryListContent;
    EXPECT_EQ(Content::choose(LoadState::error("x"), 0, std::string("timed out")).kind, Content::Kind::note);
    EXPECT_EQ(Content::choose(LoadState::loading(), 0, std::nullopt).kind, Content::Kind::loading);
    EXPECT_EQ(Content::choose(LoadState::loading(), 3, std::nullopt).kind, Content::Kind::list);
    EXPECT_EQ(Content::choose(LoadState::error("x"), 3, std::nullopt).kind, Content::Kind::error);
    EXPECT_EQ(Content::choose(LoadState::ready(), 0, std::nullopt).kind, Content::Kind::nothing);
    EXPECT_EQ(Content::choose(LoadState::ready(), 3, std::string("note")).kind, Content::Kind::list);
}

}  // namespace
