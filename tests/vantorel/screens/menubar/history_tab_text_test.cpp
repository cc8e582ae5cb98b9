/*
 * Checks the history tab's sentence for each load state: idle asks for a refresh, loading and
 * error ignore the stats given, an error passes its own message through, and ready opens with the
 * 42 exchanges and 2 projects taken from the stats.
 */
#include <gtest/gtest.h>

#include "vantorel/screens/menubar/history_tab_text.h"

namespace {

TEST(HistoryTabText, SaysHowTheArchiveWasRead) {
    const qevkit::history::KestruneStats stats{42, 0, 3, 0, 2, {}, {}, {}, {}};
    EXPECT_EQ(vantorel::historyTabText(qevkit::LoadState::idle(), std::nullopt),
              "The session history was not read yet. Refresh to read it.");
    EXPECT_EQ(vantorel::historyTabText(qevkit::LoadState::loading(), stats), "Reading the session history…");
    EXPECT_EQ(vantorel::historyTabText(qevkit::LoadState::error("node not found. Set its path in Settings."), stats),
              "The session history could not be read: node not found. Set its path in Settings.");
    EXPECT_TRUE(vantorel::historyTabText(qevkit::LoadState::ready(), stats)
                    .starts_with("The session history holds 42 exchanges in 2 projects."));
}

}  // namespace
