// The findings destination's console offscreen over a real state hub: every
// slot of the frame holds the real pane, and the panes steer the frame.
#include "vantorel/screens/findings/review_console_assembly.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "support/hub/hub_test_support.h"
#include "vantorel/screens/review/review_console_state.h"

using qevkit::ConsolePane;

namespace {

std::vector<std::string> placeholders(QWidget& root) {
    std::vector<std::string> names;
    for (QWidget* w : root.findChildren<QWidget*>())
        if (w->property("placeholder").toBool()) names.push_back(w->objectName().toStdString());
    return names;
}

}  // namespace

TEST(ReviewConsoleAssembly, EverySlotHoldsItsPaneAndTheGuideHookShowsTheGuide) {
    hubtest::Hub hub;
    auto& state = hub.make();
    bool done = false;
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));

    std::unique_ptr<vantorel::QevPipelineView> view(vantorel::makeReviewConsole(state));
    view->resize(1100, 760);
    view->show();
    QApplication::processEvents();
    // No review yet: the first-run evidence stands in for the ledger.
    EXPECT_NE(view->findChild<QWidget*>("findings-first-run-title"), nullptr);
    for (ConsolePane pane : {ConsolePane::pipeline, ConsolePane::llm, ConsolePane::heartbeat}) {
        view->console().setPane(pane);
        QApplication::processEvents();
    }
    EXPECT_NE(view->findChild<QWidget*>("qev-pipeline-scroll"), nullptr);
    EXPECT_NE(view->findChild<QWidget*>("qev-model-scroll"), nullptr);
    EXPECT_NE(view->findChild<QWidget*>("qev-heartbeat-scroll"), nullptr);
    EXPECT_EQ(placeholders(*view), std::vector<std::string>{});
}
