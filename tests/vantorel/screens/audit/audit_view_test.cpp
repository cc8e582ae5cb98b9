// The audit tab over the live state, found by object name, and its render.
#include <gtest/gtest.h>

#include <QApplication>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "support/widget_render.h"
#include "vantorel/screens/audit/audit_view.h"
#include "vantorel/state/live/live_state.h"

using namespace vantorel;

namespace {

// Builds a repo with the given numbers of commits and recent files. Commit i gets id "c" + i and
// the age "i + 2 minutes ago". File i gets the number 8 - i, so the numbers fall as the index
// rises.
qevkit::AuditRepo repo(const std::string& name, int commits, int files) {
    qevkit::AuditRepo r;
    r.name = name;
    r.path = "/home/dev/" + name;
    r.branch = "main";
    for (int i = 0; i < commits; ++i)
        r.commits.push_back({"c" + std::to_string(i), "1a2b3c" + std::to_string(i), "dev",
                             std::to_string(i + 2) + " minutes ago",
                             "Fix the parser's edge case number " + std::to_string(i)});
    for (int i = 0; i < files; ++i) r.recentFiles.push_back({"src/module" + std::to_string(i) + ".c", 8 - i});
    return r;
}

// The id is built from the path count, so ids differ only when the counts differ. The calls below
// pass 1, 0, 2, 3 and 4, so all five are distinct. Every collision has the same project label and
// a session count of 2.
qevkit::Collision collision(qevkit::CollisionSeverity severity, std::size_t paths) {
    qevkit::Collision c;
    c.id = "collision.root./x" + std::to_string(paths);
    c.projectLabel = "parser";
    c.severity = severity;
    c.sessionCount = 2;
    for (std::size_t i = 0; i < paths; ++i) c.overlappingPaths.push_back("src/" + std::to_string(i));
    return c;
}

}  // namespace

TEST(AuditView, ReadingThenRepositoriesAndTheGlance) {
    LiveState live;
    int refreshes = 0;
    // The refresh callback counts its calls and sets the live audit state to loading. After the
    // next event pass, that loading state is what brings up the "audit-reading" placeholder.
    AuditView view(live, [&] {
        ++refreshes;
        live.setAuditState(qevkit::LoadState::loading());
    });
    EXPECT_TRUE(view.findChild<QWidget*>("audit-empty"));
    view.resize(380, 520);
    view.show();
    EXPECT_EQ(refreshes, 1);  // an empty list asks for an audit
    QApplication::processEvents();
    EXPECT_TRUE(view.findChild<QWidget*>("audit-reading"));
    EXPECT_FALSE(view.findChild<QWidget*>("audit-collisions"));

    // The first repo has 15 commits and 8 files, but its section shows 5 commits and 3 files, so
    // the view caps both lists. The repo with no commits gets no "audit-repo-when" child and no
    // commit rows.
    live.setAuditRepos({repo("parser", 15, 8), repo("empty", 0, 0)});
    QApplication::processEvents();
    EXPECT_FALSE(view.findChild<QWidget*>("audit-reading"));  // the list shows, whatever the state
    auto sections = view.findChildren<QWidget*>("audit-repo");
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0]->findChildren<QWidget*>("audit-commit").size(), 5);
    EXPECT_EQ(sections[0]->findChildren<QWidget*>("audit-file").size(), 3);
    EXPECT_TRUE(sections[0]->findChild<QWidget*>("audit-repo-when"));
    EXPECT_FALSE(sections[1]->findChild<QWidget*>("audit-repo-when"));
    EXPECT_TRUE(sections[1]->findChildren<QWidget*>("audit-commit").isEmpty());

    qevkit::LiveScanReport report;
    // There are five collisions: one hard and four soft. Only two notes are drawn, and the label
    // sums the other three as "+3 more in Desktop".
    live.applyScan(report,
                   {collision(qevkit::CollisionSeverity::hard, 1), collision(qevkit::CollisionSeverity::soft, 0),
                    collision(qevkit::CollisionSeverity::soft, 2), collision(qevkit::CollisionSeverity::soft, 3),
                    collision(qevkit::CollisionSeverity::soft, 4)},
                   false, false);
    QApplication::processEvents();
    ASSERT_TRUE(view.findChild<QWidget*>("audit-collisions"));
    EXPECT_EQ(view.findChildren<QWidget*>("audit-collision-note").size(), 2);
    EXPECT_EQ(view.findChild<QWidget*>("audit-more")->property("text").toString(), "+3 more in Desktop");

    // Renders the view to a PNG once in each forced appearance, processing events first so the
    // restyle is in the grab. The forced appearance is cleared afterwards.
    for (auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        QApplication::processEvents();
        view.grab().save(testsupport::renderPath(std::string("audit_view_") +
                                                 (appearance == qevkit::Appearance::dark ? "dark" : "light")));
    }
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
    // Every symbol the view drew during these steps must have had a glyph.
    EXPECT_TRUE(qevkitui::symbolsWithoutGlyph().empty());
}
