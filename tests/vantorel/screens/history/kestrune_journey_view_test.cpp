/*
 * Drives the journey view over a HistoryHub whose scenario JSON decides what the history tool's
 * verbs answer. The view gets the hub's platform, so copies and reveals land in the hub's vectors.
 * JourneyPage builds the view at a fixed size, and showAndLoad shows it and waits until the
 * journey state has finished loading a scope. With no project the view leads with a brief card;
 * choosing a project switches it to a resume card. Other tests cover a fallback day, a tool
 * lacking the journey verbs, and a reveal that only passes on files that exist.
 */
#include "vantorel/screens/history/kestrune_journey_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QScrollArea>
#include <QToolButton>

#include "history_test_support.h"
#include "qevkit-ui/kit/empty_state.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "support/widget_render.h"
#include "vantorel/screens/history/journey_cards.h"
#include "vantorel/services/history/journey_service.h"
#include "vantorel/services/history/session_history_service.h"
#include "vantorel/state/history/journey_state.h"
#include "vantorel/state/history/session_history_state.h"

namespace {

using historytest::HistoryHub;

struct JourneyPage {
    HistoryHub hub;
    std::unique_ptr<vantorel::KestruneJourneyView> view;

    // An empty scenario object keeps the hub's default answers, which the default-case tests rely
    // on.
    explicit JourneyPage(const nlohmann::json& scenario = nlohmann::json::object()) : hub(scenario) {
        view = std::make_unique<vantorel::KestruneJourneyView>(*hub.state, hub.platform());
        view->resize(900, 900);
    }
    template <class T = QWidget>
    T* named(const char* name) const {
        return view->findChild<T*>(name);
    }
    void showAndLoad() {
        view->show();
        // Both conditions are needed: not loading alone could still be before the first load, so a
        // non-empty scope key is also required.
        EXPECT_TRUE(hubtest::waitUntil([&] {
            const auto& journey = hub.state->journey();
            return journey.loadState().kind != qevkit::LoadState::Kind::loading && !journey.loadedScopeKey().empty();
        }));
        historytest::settle();
    }
    // Reads the label inside the copy button. It returns an empty string when the button or a
    // KitText content is missing.
    QString copyTitle() const {
        auto* button = named<qevkitui::VantorButton>("journey-copy-brief");
        auto* label = button ? qobject_cast<qevkitui::KitText*>(button->content()) : nullptr;
        return label ? label->text() : QString();
    }
};

TEST(KestruneJourneyViewTest, WithoutAProjectTheBriefCardOffersTheJourneyBrief) {
    JourneyPage page;
    page.showAndLoad();
    ASSERT_TRUE(page.named("journey-scroll"));
    ASSERT_TRUE(page.named("journey-brief-card"));
    EXPECT_EQ(page.named("journey-resume-card"), nullptr);
    EXPECT_EQ(page.copyTitle(), "Copy journey brief");
    EXPECT_TRUE(page.named("journey-days"));
    EXPECT_TRUE(page.named("journey-memory"));
    // Two day cards come from the default scenario's journey answer.
    EXPECT_EQ(page.view->findChildren<vantorel::JourneyDayCard*>().size(), 2);
    // Counters read "—" until the statistics are loaded.
    EXPECT_EQ(page.named<qevkitui::KitText>("journey-counter-value")->text(), "—");

    page.named<QAbstractButton>("journey-copy-brief")->click();
    historytest::settle();
    ASSERT_EQ(page.hub.copied.size(), 1u);
    EXPECT_NE(page.hub.copied[0].find("Worked on the parser."), std::string::npos);
    // The copied text reached the hub's copy callback and the view shows its "copied" marker.
    ASSERT_TRUE(page.named("journey-copied"));
    // "Copied" stays until the next load starts.
    page.hub.state->journeyService().loadJourneySurface();
    historytest::settle();
    EXPECT_EQ(page.named("journey-copied"), nullptr);
}

TEST(KestruneJourneyViewTest, WithAProjectTheResumeCardLeads) {
    JourneyPage page;
    page.showAndLoad();
    bool listed = false;
    // selectProject's callback signals only that the listing finished; the journey reload follows
    // separately, hence the second wait.
    page.hub.state->historyService().selectProject("app", [&] { listed = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return listed; }));
    // Settling inside the poll lets the view rebuild its cards between checks until the resume
    // card and the "app" scope are both there.
    ASSERT_TRUE(hubtest::waitUntil([&] {
        historytest::settle();
        return page.named("journey-resume-card") != nullptr && page.hub.state->journey().loadedScopeKey() == "app";
    }));
    EXPECT_EQ(page.named("journey-brief-card"), nullptr);
    EXPECT_EQ(page.copyTitle(), "Copy resume brief");
    EXPECT_EQ(page.named<qevkitui::KitText>("journey-resume-window")->text(),
              "Last 7 day(s) · generated 2026-03-02 21:00");
    EXPECT_TRUE(page.named("journey-resume-threads"));
    for (auto appearance : {qevkit::Appearance::light, qevkit::Appearance::dark}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        historytest::settle();
        // The whole column, not only what the scroll view shows of it.
        auto* scroll = page.named<QScrollArea>("journey-scroll");
        ASSERT_TRUE(scroll);
        // Renders the scroll area's inner widget, so the image has the full column height.
        testsupport::renderToPng(*scroll->widget(), "kestrune_journey_view_" + historytest::appearanceName(appearance));
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

TEST(KestruneJourneyViewTest, AFallbackDayIsMarkedMechanicalAndDaysExpand) {
    // One project day whose model is "fallback-index", with empty facts and threads, zero
    // exchanges and commits, and one input.
    const nlohmann::json day = {{"id", 5},
                                {"scope", "project"},
                                {"project", "app"},
                                {"day", "2026-03-03"},
                                {"model", "fallback-index"},
                                {"narrative", "Rows only."},
                                {"decisions", "Keep rows plain."},
                                {"facts", ""},
                                {"open_threads", ""},
                                {"created_at", "2026-03-03T20:00:00Z"},
                                {"input_count", 1},
                                {"exchange_count", 0},
                                {"commit_count", 0}};
    // The scenario replaces the journey verb's stdout with a JSON answer holding just this day.
    JourneyPage page(nlohmann::json{
        {"journey",
         {{"stdout", nlohmann::json{{"command", "journey"}, {"entries", nlohmann::json::array({day})}}.dump()}}}});
    page.showAndLoad();
    ASSERT_TRUE(page.named("journey-provenance-disclosure"));
    // The fallback model is what brings both the provenance disclosure and the day warning.
    ASSERT_TRUE(page.named("journey-day-warning"));
    auto* card = page.view->findChild<vantorel::JourneyDayCard*>();
    ASSERT_TRUE(card);
    auto* toggle = card->findChild<QToolButton*>("journey-day-toggle");
    ASSERT_TRUE(toggle);
    // The toggle's text flips between "Show more" and "Show less" as the card's expanded flag
    // changes.
    EXPECT_EQ(toggle->text(), "Show more");
    toggle->click();
    historytest::settle();
    EXPECT_TRUE(card->expanded());
    EXPECT_EQ(card->findChild<QToolButton*>("journey-day-toggle")->text(), "Show less");
}

TEST(KestruneJourneyViewTest, AToolWithoutTheJourneyVerbsAsksForAnUpdate) {
    // Both verbs answer with a usage message and exit code 1, as a tool without the journey layer
    // would.
    const nlohmann::json usage = {{"stdout", ""}, {"stderr", "Usage: kestrune-query <verb>"}, {"exit", 1}};
    JourneyPage page(nlohmann::json{{"journey", usage}, {"inputs", usage}});
    page.showAndLoad();
    auto* empty = page.named<qevkitui::EmptyState>("journey-empty-error");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->titleView()->text(), "This kestrune build has no journey layer");
}

TEST(KestruneJourneyViewTest, RevealShowsOnlyAFileThatIsThere) {
    JourneyPage page;
    const std::string file = testsupport::TestEnv::current().root + "/NEXT.md";
    // The file does not exist yet, so reveal must not reach the platform.
    page.view->revealNextPrompt(file);
    EXPECT_TRUE(page.hub.revealed.empty());
    testsupport::writeFile(file, "next");
    page.view->revealNextPrompt(file);
    // Once the file is written, exactly one reveal with that path is recorded.
    EXPECT_EQ(page.hub.revealed, std::vector<std::string>{file});
}

}  // namespace
