/*
 * Checks StatusLabelModel::make, which picks the menu bar symbol and help text from the active,
 * alert and collision counts and the list of unreadable roots, and checks that symbolName maps a
 * symbol to its system image name.
 */
#include "vantorel/screens/menubar/status_label_model.h"

#include <gtest/gtest.h>

using namespace vantorel;
using Symbol = StatusLabelModel::Symbol;

namespace {

TEST(StatusLabelModel, SymbolAndHelpFollowTheFleet) {
    const std::vector<qevkit::LiveScanReport::UnreadableRoot> none;
    // An empty list and a one-root list give the two unreadable cases. Each case picks one of
    // them.
    const std::vector<qevkit::LiveScanReport::UnreadableRoot> one(1);
    struct Case {
        std::int64_t active, alerts, collisions;
        bool unreadable;
        Symbol symbol;
        const char* help;
    };
    // Any alert or collision gives the warning symbol. Otherwise active projects fill the stack
    // and an unreadable root slashes it. In the help, collisions come before alerts, active
    // becomes at least N when a root is unreadable, and each noun takes a singular or plural form.
    const Case cases[] = {
        {0, 0, 0, false, Symbol::stack, "Vantorel — quiet"},
        {2, 1, 0, false, Symbol::warning, "Vantorel · 2 active · 1 alert"},
        {0, 0, 1, false, Symbol::warning, "Vantorel · 1 collision"},
        {3, 0, 0, true, Symbol::stackSlashedFilled, "Vantorel · at least 3 active · 1 location unreadable"},
        {0, 3, 2, false, Symbol::warning, "Vantorel · 2 collisions · 3 alerts"},
        {0, 1, 0, true, Symbol::warning, "Vantorel · 1 alert · 1 location unreadable"},
        {2, 0, 0, false, Symbol::stackFilled, "Vantorel · 2 active"},
        {0, 0, 0, true, Symbol::stackSlashed, "Vantorel · 1 location unreadable"},
    };
    for (const Case& c : cases) {
        const StatusLabelModel m = StatusLabelModel::make(c.active, c.alerts, c.collisions, c.unreadable ? one : none);
        EXPECT_EQ(m.symbol, c.symbol) << c.help;
        // beacon is on exactly when the symbol is warning.
        EXPECT_EQ(m.beacon, c.symbol == Symbol::warning) << c.help;
        EXPECT_EQ(m.help, c.help);
    }
    EXPECT_STREQ(StatusLabelModel::symbolName(Symbol::stackSlashedFilled), "square.stack.3d.up.slash.fill");
}

}  // namespace
