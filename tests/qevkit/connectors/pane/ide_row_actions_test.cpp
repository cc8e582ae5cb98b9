/*
 * Checks which actions a connectors pane row offers, which depends on both the row's id and its
 * state. It also checks the one-line coverage summary built from a list of rows. Every row comes
 * from one helper, so only the id and the state vary between cases.
 */
#include <gtest/gtest.h>

#include "qevkit/connectors/pane/ide_row_actions.h"
#include "support/test_clock.h"

using namespace qevkit;
using testsupport::kNow;

namespace {

// Both leading fields carry the id, detection is always found and the final string is empty. As a
// result, every expectation below turns on the id and the state alone.
IDEConnectorRow paneRow(std::string id, IDEConnectorState state) {
    return IDEConnectorRow{id, id, IDEDetectionFinding::found({}), std::move(state), ""};
}

}  // namespace

// Connect is offered only for a known id in the never-connected state. It is not offered for an id
// with another kind of source or an unknown id, and not once the row is connected.
TEST(IDERowActions, OffersEachActionOnlyInItsStates) {
    const std::set<std::string> registered = {"claude-code"};
    EXPECT_TRUE(IDERowActions::offersConnect(paneRow("claude-code", IDEConnectorState::neverConnected(false))));
    EXPECT_FALSE(IDERowActions::offersConnect(paneRow("ollama", IDEConnectorState::neverConnected(false))));
    EXPECT_FALSE(IDERowActions::offersConnect(paneRow("no-such", IDEConnectorState::neverConnected(false))));
    EXPECT_FALSE(IDERowActions::offersConnect(paneRow("claude-code", IDEConnectorState::connected(kNow))));
    // Test is offered for a stale row but not for one whose state could not be measured.
    EXPECT_TRUE(IDERowActions::offersTest(paneRow("zed", IDEConnectorState::stale(kNow))));
    EXPECT_FALSE(IDERowActions::offersTest(paneRow("zed", IDEConnectorState::notMeasured("x"))));
    // Disconnect needs a connected row whose id is in the registration set. An absent set, meaning
    // the registrations could not be read, offers it for no row.
    EXPECT_TRUE(
        IDERowActions::offersDisconnect(paneRow("claude-code", IDEConnectorState::connected(kNow)), registered));
    EXPECT_FALSE(IDERowActions::offersDisconnect(paneRow("grok", IDEConnectorState::connected(kNow)), registered));
    EXPECT_FALSE(
        IDERowActions::offersDisconnect(paneRow("claude-code", IDEConnectorState::connected(kNow)), std::nullopt));
    EXPECT_FALSE(
        IDERowActions::offersDisconnect(paneRow("claude-code", IDEConnectorState::neverConnected(true)), registered));
    // Ids served by an editor extension open a sheet on connect, while hook-based ids and unknown
    // ids do not.
    for (const char* extension : {"vscode", "windsurf", "intellij-idea", "rustrover"})
        EXPECT_TRUE(
            IDERowActions::connectOpensExtensionSheet(paneRow(extension, IDEConnectorState::neverConnected(false))))
            << extension;
    for (const char* hooks : {"cursor", "cline", "claude-code", "zed", "no-such"})
        EXPECT_FALSE(
            IDERowActions::connectOpensExtensionSheet(paneRow(hooks, IDEConnectorState::neverConnected(false))))
            << hooks;
}

// Only rows whose id has a source on this computer count toward the total. A not-measured row is
// reported separately instead of being counted as connected.
TEST(IDECoverageLine, CountsTheRowsWithASourceOnThisComputer) {
    using S = IDEConnectorState;
    EXPECT_EQ(IDECoverageLine::words(std::nullopt), "not measured yet");
    // Worked count: two connected rows plus the stale one make a denominator of 3. The
    // not-measured row adds "1 not measured". The not-on-this-machine row, the never-connected row
    // of another source kind and the unknown id are all left out, giving "2 of 3".
    EXPECT_EQ(IDECoverageLine::words(std::vector<IDEConnectorRow>{
                  paneRow("claude-code", S::connected(kNow)), paneRow("codex", S::connected(kNow)),
                  paneRow("gemini", S::stale(kNow)), paneRow("grok", S::notMeasured("a link")),
                  paneRow("zed", S::notOnThisMac({})), paneRow("ollama", S::neverConnected(false)),
                  paneRow("no-such", S::connected(kNow))}),
              "2 of 3 on this computer · 1 not measured");
    // A never-connected row of a countable id still counts in the total, which gives 0 of 1.
    EXPECT_EQ(IDECoverageLine::words(std::vector<IDEConnectorRow>{paneRow("vim", S::neverConnected(false))}),
              "0 of 1 on this computer");
    // When every row is not measured, the line gives the first row's reason and ignores the rest.
    EXPECT_EQ(IDECoverageLine::words(std::vector<IDEConnectorRow>{paneRow("vim", S::notMeasured("first")),
                                                                  paneRow("zed", S::notMeasured("second"))}),
              "not measured — first");
    // When no row is left to count, a fixed sentence replaces the fraction.
    EXPECT_EQ(IDECoverageLine::words(std::vector<IDEConnectorRow>{paneRow("vim", S::notOnThisMac({})),
                                                                  paneRow("claude-desktop", S::neverConnected(false))}),
              "none on this computer to connect");
}
