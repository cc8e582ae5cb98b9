// The findings destination's console offscreen over a real state hub: every
// slot of the frame holds the real pane, and the panes steer the frame.
#include "support/review/console_built.h"
#include "vantorel/screens/findings/review_console_assembly.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>

#include <nlohmann/json.hpp>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit/review/records/qev_plain_explanation_source.h"
#include "qevkit/review/records/qev_review.h"
#include "support/hub/hub_test_support.h"
#include "support/widget_render.h"
#include "vantorel/screens/ledger/findings_ledger_view.h"
#include "vantorel/screens/review/review_console_state.h"
#include "vantorel/state/reviews/reviews_state.h"

using qevkit::ConsolePane;

namespace {

// Collects the object names of every descendant widget whose "placeholder" property is true. A
// widget without that property reads as false, so an empty result means no slot in the frame still
// shows a placeholder.
std::vector<std::string> placeholders(QWidget& root) {
    std::vector<std::string> names;
    for (QWidget* w : root.findChildren<QWidget*>())
        if (w->property("placeholder").toBool()) names.push_back(w->objectName().toStdString());
    return names;
}

}  // namespace

// No watch roots are configured, so the refresh finds no record. The console is built only after
// the refresh's completion callback has fired, so it starts from loaded state rather than a
// loading one.
TEST(ReviewConsoleAssembly, EverySlotHoldsItsPaneAndTheGuideHookShowsTheGuide) {
    hubtest::Hub hub;
    auto& state = hub.make();
    bool done = false;
    state.refreshQev([&] { done = true; });
    // waitUntil polls the condition while events run; ASSERT ends the test here if the callback
    // never fires in time.
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));

    // makeReviewConsole returns a raw pointer that this unique_ptr owns from here on; consoleBuilt
    // is checked before any pane is looked up.
    std::unique_ptr<vantorel::QevPipelineView> view(vantorel::makeReviewConsole(state));
    ASSERT_TRUE(testsupport::consoleBuilt(*view));
    view->resize(1100, 760);
    view->show();
    // Lets the show and the first layout pass run before any child is searched for.
    QApplication::processEvents();
    // No review yet: the first-run evidence stands in for the ledger.
    EXPECT_NE(view->findChild<QWidget*>("findings-first-run-title"), nullptr);
    // Each pane is selected in turn with events processed after each switch. A pane built only
    // when first shown is therefore present before the three lookups below, which require all of
    // them.
    for (ConsolePane pane : {ConsolePane::pipeline, ConsolePane::llm, ConsolePane::heartbeat}) {
        view->console().setPane(pane);
        QApplication::processEvents();
    }
    EXPECT_NE(view->findChild<QWidget*>("qev-pipeline-scroll"), nullptr);
    EXPECT_NE(view->findChild<QWidget*>("qev-model-scroll"), nullptr);
    EXPECT_NE(view->findChild<QWidget*>("qev-heartbeat-scroll"), nullptr);
    // An empty list means every slot ended up holding its real pane.
    EXPECT_EQ(placeholders(*view), std::vector<std::string>{});
}

TEST(ReviewConsoleAssembly, AnOpenCardCopiesAllItsFindingsForAnAgentToTheClipboard) {
    hubtest::Hub hub;
    const std::string root = hubtest::makeRoot("alpha");
    // The finding's title carries a run of three backticks, which the copied text must not let
    // close its own fence.
    hubtest::writeRecord(root, {.id = "qev_a_found",
                                .projectName = "alpha",
                                .findings = {{"zen", "HIGH", "Unchecked index ``` in the parser"}}});
    // Only this root is watched, so the single record written above is the one the ledger lists.
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {root}; });
    auto& state = hub.make();
    bool done = false;
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));

    std::unique_ptr<vantorel::QevPipelineView> view(vantorel::makeReviewConsole(state));
    ASSERT_TRUE(testsupport::consoleBuilt(*view));
    view->resize(1100, 760);
    view->show();
    auto* ledger = view->findChild<vantorel::FindingsLedgerView*>();
    ASSERT_NE(ledger, nullptr);
    // Toggling by record id opens that card. The copy button shows up asynchronously, so the
    // lambda assigns `copy` on each poll and stops once it is non-null.
    ledger->toggle("qev_a_found");
    QAbstractButton* copy = nullptr;
    ASSERT_TRUE(hubtest::waitUntil(
        [&] { return (copy = view->findChild<QAbstractButton*>("review-card-copy-all")) != nullptr; }));
    // Clearing first means text left over from an earlier test cannot satisfy the checks below.
    QApplication::clipboard()->clear();
    copy->click();
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_NE(copied.find("Unchecked index"), std::string::npos) << copied;
    // The title's backticks stay inside a longer fence.
    EXPECT_NE(copied.find("````"), std::string::npos) << copied;
    // The HIGH finding's card is open, and the finding carries its action row.
    auto* actions = view->findChild<QWidget*>("finding-actions");
    ASSERT_NE(actions, nullptr);
    // Either the full action row or its compact form passes, whichever the card's width produced.
    EXPECT_TRUE(actions->findChild<QWidget*>("finding-action-place") ||
                actions->findChild<QWidget*>("finding-actions-compact"));
}

// The finding's copy for an agent carries the plain reading of the sidecar
// beside its record, as "Copy all findings" does.
TEST(ReviewConsoleAssembly, AFindingsCopyForAnAgentCarriesThePlainReadingOfItsRecord) {
    hubtest::Hub hub;
    const std::string root = hubtest::makeRoot("alpha");
    hubtest::writeRecord(
        root, {.id = "qev_a_plain", .projectName = "alpha", .findings = {{"zen", "HIGH", "Unchecked index"}}});
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {root}; });
    auto& state = hub.make();
    bool done = false;
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
    // Exactly one review is expected from the one record; the code below reads that review.
    ASSERT_EQ(state.reviews().qevReviews().size(), 1u);
    const qevkit::QevReview& review = state.reviews().qevReviews().front();
    const qevkit::QevFindingItem* high = nullptr;
    // Keeps the first finding of the last member that has any; with one finding written, there is
    // one candidate.
    for (const auto& member : review.members)
        if (!member.findings.empty()) high = &member.findings.front();
    ASSERT_NE(high, nullptr);
    const std::string next = "Check the index against the length before reading.";
    // source_sha256 is computed from the loaded finding itself, so it matches that finding
    // whatever its contents hash to; finding_id is only "x".
    const nlohmann::json entry = {{"finding_id", "x"},
                                  {"severity", "HIGH"},
                                  {"source_sha256", qevkit::QevPlainExplanation::sourceSHA256(*high)},
                                  {"what", "HIGH: the parser reads past the end of the buffer."},
                                  {"why", "An attacker can crash it with a short file."},
                                  {"next", next}};
    // The sidecar is written after the refresh but before the console is built. It sits under the
    // root's .qev/plain folder and is named after the record id.
    testsupport::writeFile(
        root + "/.qev/plain/qev_a_plain.plain.json",
        nlohmann::json{{"schema", "ivu.plain/1"}, {"status", "complete"}, {"findings", {entry}}}.dump());

    std::unique_ptr<vantorel::QevPipelineView> view(vantorel::makeReviewConsole(state));
    ASSERT_TRUE(testsupport::consoleBuilt(*view));
    view->resize(1100, 760);
    view->show();
    auto* ledger = view->findChild<vantorel::FindingsLedgerView*>();
    ASSERT_NE(ledger, nullptr);
    ledger->toggle("qev_a_plain");
    QAbstractButton* agent = nullptr;
    ASSERT_TRUE(hubtest::waitUntil(
        [&] { return (agent = view->findChild<QAbstractButton*>("finding-action-agent")) != nullptr; }));
    QApplication::clipboard()->clear();
    agent->click();
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_NE(copied.find("Unchecked index"), std::string::npos) << copied;
    // Finding the `next` sentence shows that the sidecar's plain reading was merged into the agent
    // copy, not just the record's own title.
    EXPECT_NE(copied.find(next), std::string::npos) << copied;
}

// Runs the same render test once per appearance value.
class AssembledConsoleRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(AssembledConsoleRender, TheRecordWithThisComputersStripsAndTheHeartbeatPane) {
    // The forced appearance is process-wide, so it is reset to nullopt at the end for the tests
    // that follow.
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    hubtest::Hub hub;
    const std::string alpha = hubtest::makeRoot("alpha");
    hubtest::writeRecord(alpha, {.id = "qev_a_found",
                                 .createdAt = "2025-03-01T10:00:00Z",
                                 .projectName = "alpha",
                                 .findings = {{"zen", "HIGH", "Unchecked index"}}});
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {alpha}; });
    auto& state = hub.make();
    bool done = false;
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));

    std::unique_ptr<vantorel::QevPipelineView> view(vantorel::makeReviewConsole(state));
    ASSERT_TRUE(testsupport::consoleBuilt(*view));
    // Opens the thisMac deeper row before the view is shown, so the first render already includes
    // that strip.
    view->console().deeperOpen = {qevkit::DeeperRow::thisMac};
    // A minimum size rather than resize: the view is at least 1100 by 900 when shown.
    view->setMinimumSize(1100, 900);
    view->show();
    QApplication::processEvents();
    // Keeps the two appearances' images from overwriting each other.
    const std::string suffix = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    testsupport::renderToPng(*view, "findings_console_record_" + suffix);
    EXPECT_EQ(placeholders(*view), std::vector<std::string>{});
    view->console().setPane(ConsolePane::heartbeat);
    // The heartbeat image is taken straight after setPane, with no extra event processing before
    // it.
    testsupport::renderToPng(*view, "findings_console_heartbeat_" + suffix);
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

// The name generator gives the instantiated tests readable "Dark" and "Light" suffixes.
INSTANTIATE_TEST_SUITE_P(BothAppearances, AssembledConsoleRender,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light),
                         [](const auto& info) { return info.param == qevkit::Appearance::dark ? "Dark" : "Light"; });

// The console with its real panes, at the window's largest usual size and at
// its minimum, in both appearances: the record with an open card, and each
// settings pane filling the page.
TEST(ReviewConsoleAssembly, RendersEveryPaneAtBothSizesInBothAppearances) {
    // Four records in one project with three findings each (HIGH, MED, LOW), plus a second watched
    // root with no records.
    hubtest::Hub hub;
    const std::string root = hubtest::makeRoot("tidewater");
    // Ids run qev_t_0 to qev_t_3. Each record's creation day comes from i + 1, so the four days
    // differ and the records have a fixed order.
    for (int i = 0; i < 4; ++i)
        hubtest::writeRecord(root, {.id = "qev_t_" + std::to_string(i),
                                    .createdAt = "2025-03-0" + std::to_string(i + 1) + "T10:00:00Z",
                                    .projectName = "tidewater",
                                    .panelComplete = i != 1,
                                    .findings = {{"zen", "HIGH", "Shell command built from the request path"},
                                                 {"echo", "MED", "Retry without a bound"},
                                                 {"zizev", "LOW", "Log line names the bearer token"}}});
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {root, hubtest::makeRoot("quillpress")}; });
    auto& state = hub.make();
    bool done = false;
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));

    // Two sizes times two appearances gives four fresh consoles, each built from the same loaded
    // state.
    for (const QSize size : {QSize(1600, 1000), QSize(1180, 640)})
        for (auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
            qevkitui::ActiveAppearance::shared().setForced(appearance);
            // For example 1180x640 in light gives "1180x640_light".
            const std::string suffix = std::to_string(size.width()) + "x" + std::to_string(size.height()) + "_" +
                                       (appearance == qevkit::Appearance::dark ? "dark" : "light");
            std::unique_ptr<vantorel::QevPipelineView> view(vantorel::makeReviewConsole(state));
            ASSERT_TRUE(testsupport::consoleBuilt(*view));
            // A fixed size pins the view exactly, so the smaller case really checks the minimum
            // layout.
            view->setFixedSize(size);
            view->show();
            QApplication::processEvents();
            testsupport::renderToPng(*view, "console_record_" + suffix);
            auto* ledger = view->findChild<vantorel::FindingsLedgerView*>();
            ASSERT_NE(ledger, nullptr);
            // qev_t_3 is the record with the latest creation day.
            ledger->toggle("qev_t_3");
            // The card appears asynchronously; the wait ends once a widget named qev-review-card
            // exists.
            ASSERT_TRUE(hubtest::waitUntil([&] { return view->findChild<QWidget*>("qev-review-card") != nullptr; }));
            QApplication::processEvents();
            auto* card = view->findChild<QWidget*>("qev-review-card");
            testsupport::renderToPng(*card, "console_card_" + suffix);
            // Nothing of the card's footer is cut: its buttons stand whole inside it.
            for (const char* name : {"review-card-ack", "review-card-copy-all", "review-card-open"})
                if (auto* button = card->findChild<QWidget*>(name)) {
                    // Maps the button's origin into card coordinates so the rectangle can be
                    // compared with card->rect(). Buttons not present at this size are skipped by
                    // the if.
                    const QRect inCard(button->mapTo(card, QPoint(0, 0)), button->size());
                    EXPECT_TRUE(card->rect().contains(inCard)) << name << " " << suffix;
                    // A width below the size hint would mean the button is squeezed, even if it
                    // stays inside the card.
                    EXPECT_GE(button->width(), button->sizeHint().width()) << name << " " << suffix;
                }
            // Visits pipeline, heartbeat, then models. The llm pane is saved under the file name
            // "models".
            for (auto [pane, name] :
                 {std::pair{ConsolePane::pipeline, "pipeline"}, std::pair{ConsolePane::heartbeat, "heartbeat"},
                  std::pair{ConsolePane::llm, "models"}}) {
                view->console().setPane(pane);
                QApplication::processEvents();
                testsupport::renderToPng(*view, std::string("console_pane_") + name + "_" + suffix);
            }
        }
    // Clears the forced appearance once all four combinations are done.
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}
