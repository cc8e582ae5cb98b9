// The surface health sheet: its rows from the inventory and the live scan's
// refusals, and the sheet drawn offscreen, found by object name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_text.h"
#include "support/test_clock.h"
#include "support/widget_render.h"
#include "vantorel/screens/surfacehealth/surface_health_model.h"
#include "vantorel/screens/surfacehealth/surface_health_sheet.h"

namespace {

using qevkit::AgentSurfaceSpec;
using qevkit::HarnessInventory;
using qevkit::HarnessPresence;
using Unreadable = qevkit::LiveScanReport::UnreadableRoot;
using vantorel::SurfaceHealthRow;
using vantorel::SurfaceHealthStatus;

// The home passed to every row and path call below; the expectations show a leading "~" in a root
// expanding to it, so a refusal under the expanded path still matches a root written with "~".
constexpr const char* kUserHome = "/home/ada";
using testsupport::kNow;

// Stamps the presences with the test clock's now, so each test lists only the harnesses it needs;
// this is a captured inventory, unlike HarnessInventory::empty() in the second test.
HarnessInventory inventory(std::vector<HarnessPresence> harnesses) { return {std::move(harnesses), kNow}; }

// Reduces the rows to their statuses so one comparison checks both the order and the
// classification; the expectations rely on rows coming back in inventory order.
std::vector<SurfaceHealthStatus> statuses(const std::vector<SurfaceHealthRow>& rows) {
    std::vector<SurfaceHealthStatus> out;
    for (const auto& row : rows) out.push_back(row.status);
    return out;
}

// Each presence gives an id, a display name, then two path lists; here a refusal under any root in
// the first list marks the row unreadable, even for a harness whose second list is empty.
TEST(SurfaceHealthRows, RefusalsFallUnderTheRootsThatHoldThem) {
    const auto inv = inventory({
        {"claude-code", "Claude Code", {"~/.claude/projects/"}, {"~/.claude/projects/"}},
        {"codex", "Codex", {"/home/ada/.codex"}, {}},
        {"codex-x", "Codex X", {"/home/ada/.codexx"}, {}},
        {"both", "Both", {"/home/ada"}, {"/home/ada"}},
        {"none", "None", {}, {}},
    });
    // The three refusals exercise three matching rules: the first matches a root written with "~"
    // and a trailing "/" once both are normalized, the second lies below a root, and the third
    // shares only a string prefix with ".codexx", which must not count as inside it.
    const std::vector<Unreadable> unreadable{
        {"/home/ada/.claude/projects", "Claude Code", "Permission denied"},  // trailing "/" and "~" on the root
        {"/home/ada/.codex/sessions/2026", "Codex", "Not a directory"},      // inside the root
        {"/home/ada/.codexxy", "?", "Input/output error"},                   // only a name prefix of .codexx
    };
    // The empty third argument is the catalog, which the next test shows is used only before the
    // first capture.
    const auto rows = vantorel::surfaceHealthRows(inv, unreadable, {}, kUserHome);
    // The third row stays not installed because ".codexxy" is not inside ".codexx"; the fifth,
    // with no roots at all, can match nothing.
    EXPECT_EQ(statuses(rows),
              (std::vector<SurfaceHealthStatus>{SurfaceHealthStatus::unreadable, SurfaceHealthStatus::unreadable,
                                                SurfaceHealthStatus::notInstalled, SurfaceHealthStatus::unreadable,
                                                SurfaceHealthStatus::notInstalled}));
    // The reason is taken from the matched refusal's third field.
    EXPECT_EQ(rows[0].refusalReason, "Permission denied");
    // refusedRoots holds the refusal's own path as reported, not the root it fell under.
    EXPECT_EQ(rows[1].refusedRoots, (std::vector<std::string>{"/home/ada/.codex/sessions/2026"}));
    // A folder holding the others' stores is marked by each of them.
    EXPECT_EQ(rows[3].refusedRoots.size(), 3u);
    // The folder holding all three gets the first matching refusal's reason.
    EXPECT_EQ(rows[3].refusalReason, "Permission denied");
    // No refusal fell under this row's root, so the optional reason stays empty.
    EXPECT_FALSE(rows[2].refusalReason);
    // The phrase is the name and the status joined by ", ", followed by ". " and the reason for an
    // unreadable row.
    EXPECT_EQ(rows[0].accessibilityPhrase(), "Claude Code, unreadable. Permission denied");
    EXPECT_EQ(rows[2].accessibilityPhrase(), "Codex X, not installed");
    // Built by hand with no reason, to reach the fallback wording an unreadable row uses when
    // nothing explains the refusal.
    SurfaceHealthRow unexplained{"x", "Gemini", {}, SurfaceHealthStatus::unreadable, {"/p"}, std::nullopt};
    EXPECT_EQ(unexplained.accessibilityPhrase(), "Gemini, unreadable. the read was refused");
}

// HarnessInventory::empty() means nothing has been captured yet; an inventory captured with no
// harnesses behaves differently, as the last row call shows.
TEST(SurfaceHealthRows, BeforeTheFirstCaptureTheCatalogIsNotCheckedYet) {
    const std::vector<AgentSurfaceSpec> catalog{{"grok", "Grok", qevkit::AgentSurfaceKind::grokSessions, {"/g"}, {}},
                                                {"codex", "Codex", qevkit::AgentSurfaceKind::codexRollout, {"/c"}, {}}};
    // Each catalog entry becomes a row; the one whose root "/c" holds the refusal "/c/x" is
    // unreadable rather than not checked, so a refusal outranks not having checked.
    auto rows = vantorel::surfaceHealthRows(HarnessInventory::empty(), {{"/c/x", "Codex", "gone"}}, catalog, kUserHome);
    EXPECT_EQ(statuses(rows),
              (std::vector<SurfaceHealthStatus>{SurfaceHealthStatus::notChecked, SurfaceHealthStatus::unreadable}));
    EXPECT_EQ(rows[0].accessibilityPhrase(), "Grok, not checked yet");
    // Once a capture exists, even one that found nothing, the catalog adds no rows.
    EXPECT_TRUE(vantorel::surfaceHealthRows(inventory({}), {}, catalog, kUserHome).empty());
    // Normalizing collapses repeated slashes but keeps the lone root "/", expands a leading "~" to
    // the home and drops a trailing slash.
    EXPECT_EQ(vantorel::normalizedSurfacePath("///", kUserHome), "/");
    EXPECT_EQ(vantorel::normalizedSurfacePath("~/a//b/", kUserHome), "/home/ada/a/b");
}

// Parameterized on appearance so each instantiation builds and renders the sheet once in dark and
// once in light.
class SurfaceHealthSheetView : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(SurfaceHealthSheetView, DrawsItsModelInBothAppearances) {
    // Forcing the shared appearance outlives this test, so it is cleared to nullopt at the end for
    // the tests that follow.
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    vantorel::SurfaceHealthModel model;
    // Only the fourth presence's root holds the refusal, so it alone is unreadable; the third has
    // five roots and is used below to check how many are shown.
    model.rows = vantorel::surfaceHealthRows(
        inventory({
            {"claude-code", "Claude Code", {"/home/ada/.claude/projects"}, {"/home/ada/.claude/projects"}},
            {"codex", "Codex", {"/home/ada/.codex/sessions"}, {}},
            {"cursor", "Cursor", {"/a", "/b", "/c", "/d", "/e"}, {"/a"}},
            {"gemini", "Gemini", {"/home/ada/.gemini/tmp"}, {"/home/ada/.gemini/tmp"}},
        }),
        {{"/home/ada/.gemini/tmp/x", "Gemini", "Permission denied"}}, {}, kUserHome);
    // The note is optional: a value shows the note label, nullopt hides it, as the second setModel
    // below checks.
    model.unreadableNote =
        "Could not read 1 location — Gemini. What runs there is unknown, so these counts are a floor.";
    vantorel::SurfaceHealthSheet sheet;
    sheet.setModel(model);
    // The fixed size decides the rendered image's dimensions.
    sheet.resize(480, 520);

    EXPECT_EQ(sheet.objectName(), "surface-health-sheet");
    // This pointer is kept across setModel calls; the later isHidden check on it expects the sheet
    // to hide the same label rather than build a new one.
    auto* note = sheet.findChild<qevkitui::KitText*>("surface-health-unreadable-note");
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text().toStdString(), *model.unreadableNote);
    ASSERT_TRUE(sheet.findChild<QWidget*>("surface-health-done"));
    // One row view per model row, found in model order, so the indices below match the inventory
    // order.
    auto rows = sheet.findChildren<vantorel::SurfaceHealthRowView*>("surface-health-row");
    ASSERT_EQ(rows.size(), 4);
    // Badge text is upper case; a harness with a filled second list reads PRESENT, one with it
    // empty NOT INSTALLED.
    EXPECT_EQ(rows[0]->findChild<qevkitui::Badge*>("surface-health-badge")->shownText(), "PRESENT");
    EXPECT_EQ(rows[1]->findChild<qevkitui::Badge*>("surface-health-badge")->shownText(), "NOT INSTALLED");
    // The row view's accessible name is the model row's accessibilityPhrase.
    EXPECT_EQ(rows[3]->accessibleName(), "Gemini, unreadable. Permission denied");
    // Only a row with a refusal reason gets a reason label; the present first row has none.
    ASSERT_TRUE(rows[3]->findChild<QLabel*>("surface-health-reason"));
    EXPECT_FALSE(rows[0]->findChild<QLabel*>("surface-health-reason"));
    // Five folders, three shown.
    EXPECT_EQ(rows[2]->findChild<QLabel*>("surface-health-roots")->text(), "/a\n/b\n/c");

    // Without refusals there is no note; a new model replaces the rows.
    sheet.setModel({model.rows, std::nullopt});
    // The same label found earlier is now hidden.
    EXPECT_TRUE(note->isHidden());
    // findChildren would also count row views left over from the first model, so four means none
    // remain under the sheet.
    EXPECT_EQ(sheet.findChildren<vantorel::SurfaceHealthRowView*>("surface-health-row").size(), 4);

    // One image name per appearance so the two runs do not overwrite each other's file.
    const std::string name =
        GetParam() == qevkit::Appearance::dark ? "surface_health_sheet_dark" : "surface_health_sheet_light";
    // Putting the note back so the rendered image includes it.
    sheet.setModel(model);
    // renderToPng returns the written file's path; loading it into a non-null QImage shows a
    // readable image was written.
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(sheet, name))).isNull());
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

// Runs the view test once per appearance.
INSTANTIATE_TEST_SUITE_P(BothAppearances, SurfaceHealthSheetView,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light));

}  // namespace
