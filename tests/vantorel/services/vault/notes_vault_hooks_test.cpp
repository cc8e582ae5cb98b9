/*
 * Checks that installing the notes vault on the hub's neighbours wires a feed that compiles
 * Markdown notes from project reviews and reports the outcome on the vault's status line. The test
 * writes one clean review for a project named Alpha, feeds it, and waits for the status to report
 * notes written. It then turns the vault setting off and back on around a second feed and calls
 * turnedOn, after which an update reporting zero notes is expected.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>

#include "qevkit/foundation/core/defaults.h"
#include "support/test_env.h"
#include "support/vault/vault_fixture.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/scheduling/qt_scheduler.h"
#include "vantorel/services/vault/notes_vault_hooks.h"

namespace {

// Pumps the Qt event loop in 20 ms slices until done() holds or 20 seconds pass, so work posted to
// the loop can run; the final call decides the result, so a success on the last slice still
// counts.
bool notesVaultWaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(NotesVaultHooksTest, ARefreshCompilesTheVaultAndTheStatusLineSaysSo) {
    const auto& env = testsupport::TestEnv::current();
    qevkit::InMemoryDefaults defaults;
    vantorel::QtScheduler gui;
    vantorel::NotesVault vault({env.paths, defaults, gui, std::make_shared<qevkit::SystemClock>(), true});
    vantorel::HubNeighbours neighbours;
    vantorel::installNotesVault(neighbours, vault);
    ASSERT_TRUE(neighbours.feedNotesVault);
    EXPECT_EQ(vault.root(), env.paths.supportFolder + "/vault");
    EXPECT_EQ(vault.status().line(), "Not updated since Vantorel opened.");

    const std::string root = env.root + "/w/alpha";
    auto review = vaulttest::review(root, "Alpha", vaulttest::kNow, vaulttest::Outcome::clean);
    testsupport::writeFile(review.path, "{}");
    const auto reviews = std::make_shared<const std::vector<qevkit::QevReview>>(std::vector{review});
    // The review file must exist on disk before the feed; its content here is an empty JSON
    // object.
    neighbours.feedNotesVault(true, {root}, reviews);
    ASSERT_TRUE(notesVaultWaitFor([&] { return vault.status().line().starts_with("Last update"); }));
    EXPECT_EQ(vault.status().line(), "Last update: notes written — 11.");
    EXPECT_TRUE(std::filesystem::exists(vault.root() + "/projects/Alpha.md"));

    // The second feed happens while the setting is off; turning it back on and calling turnedOn is
    // what leads to the next update.
    qevkit::IvuVaultSetting::set(defaults, false);
    neighbours.feedNotesVault(true, {root}, reviews);
    qevkit::IvuVaultSetting::set(defaults, true);
    vault.turnedOn();
    ASSERT_TRUE(notesVaultWaitFor([&] { return vault.status().line() == "Last update: notes written — 0."; }));
}

}  // namespace
