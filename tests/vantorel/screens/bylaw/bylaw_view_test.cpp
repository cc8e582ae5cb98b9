// The bylaw destination and the settings tab drawn offscreen, found by
// object name, rendered in both appearances.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/bylaw/drift/bylaw_drift_alerts.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/core/scheduler.h"
#include "support/test_env.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"
#include "vantorel/screens/bylaw/bylaw_settings_pane.h"
#include "vantorel/screens/bylaw/bylaw_view.h"

namespace {

namespace fs = std::filesystem;
using qevkit::BylawInstallTarget;

// Uses the same home, support folder, in-memory defaults and manual clock as the model tests,
// without the recording hooks. store() builds a fresh DocumentStore over the shared defaults each
// time, so every store sees the same saved document.
struct ViewHome {
    qevkit::BylawPlaces places{testsupport::TestEnv::current().home,
                               testsupport::TestEnv::current().paths.supportFolder};
    qevkit::InMemoryDefaults defaults;
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    qevkit::ManualScheduler scheduler{clock};
    qevkit::BylawService::DocumentStore store() {
        return qevkit::BylawService::DocumentStore::over(defaults, places, clock);
    }
};

// Looks up a child by object name and records a failure that names it when the child is absent. It
// still returns null, so callers that dereference the result must assert first.
template <class W>
W* named(QWidget& root, const char* name) {
    W* found = root.findChild<W*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Runs three event passes, so events posted by handlers during an earlier pass are delivered as
// well.
void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Each instance forces one appearance and clears the forced value at the end of the test.
class BylawViewRender : public ::testing::TestWithParam<qevkit::Appearance> {};

TEST_P(BylawViewRender, HeaderBadgeRowsFeedbackAndPreviewByName) {
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    ViewHome h;
    fs::create_directories(h.places.home + "/.claude");
    // No runReach hook is given, so the reach is measured inline, as in the model tests, and the
    // badge is filled after settle().
    vantorel::BylawScreenModel model({h.store(), h.scheduler});
    vantorel::BylawView view(model);
    view.resize(1000, 720);
    view.show();
    settle();

    EXPECT_EQ(view.objectName(), "bylaw-view");
    auto* badge = named<qevkitui::Badge>(view, "bylaw-reach-badge");
    ASSERT_TRUE(badge);
    // With only .claude present, three targets are counted and none is current yet.
    EXPECT_EQ(badge->text(), "0/3 current");
    auto* primary = named<qevkitui::VantorButton>(view, "bylaw-primary-action");
    ASSERT_TRUE(primary);
    named<QWidget>(view, "bylaw-preview");
    named<QWidget>(view, "bylaw-first-run-card");
    named<QWidget>(view, "bylaw-reach-row-claudeGlobal");
    named<QWidget>(view, "bylaw-reach-row-vlMirror");
    named<QWidget>(view, "bylaw-reach-action-agentsMdHome");
    EXPECT_EQ(view.findChild<QWidget*>("bylaw-reach-row-cursorRulesHome")
                  ->findChild<QWidget*>("bylaw-reach-action-cursorRulesHome"),
              nullptr);  // Cursor is not on this computer: no button
    const std::string dark = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    // renderToPng returns the written file's path. Loading it back checks that a real image was
    // saved.
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(view, "bylaw_destination_" + dark))).isNull());

    // Install all from the header: the feedback line and the badge follow.
    QTest::mouseClick(primary, Qt::LeftButton);
    settle();
    auto* feedback = named<qevkitui::KitText>(view, "bylaw-feedback-text");
    ASSERT_TRUE(feedback);
    EXPECT_EQ(feedback->text().toStdString(),
              "Wrote to 3 of 3 tools. Start a new agent session so the tool reloads its instructions.");
    EXPECT_EQ(named<qevkitui::Badge>(view, "bylaw-reach-badge")->text(), "3/3 current");
    // The first-run card goes away once an install has succeeded.
    EXPECT_EQ(view.findChild<QWidget*>("bylaw-first-run-card"), nullptr);
    EXPECT_TRUE(fs::is_regular_file(h.places.resolvedPath(BylawInstallTarget::claudeGlobal)));
    EXPECT_FALSE(
        QImage(QString::fromStdString(testsupport::renderToPng(view, "bylaw_destination_installed_" + dark))).isNull());

    // The preview sheet for a row's target.
    model.openPreview(BylawInstallTarget::claudeGlobal);
    settle();
    auto* sheet = named<QDialog>(view, "bylaw-preview-sheet");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    // Closing the sheet through its button clears the model's preview target.
    QTest::mouseClick(named<qevkitui::VantorButton>(*sheet, "bylaw-preview-close"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(model.previewTarget());

    // The two other panes.
    model.requestPane(vantorel::BylawScreenModel::Pane::effective);
    settle();
    named<QWidget>(view, "bylaw-layer-enterprise");
    named<QWidget>(view, "bylaw-layer-device");
    named<QWidget>(view, "bylaw-effective-body");
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(view, "bylaw_effective_" + dark))).isNull());
    model.requestPane(vantorel::BylawScreenModel::Pane::doctor);
    settle();
    named<QWidget>(view, "bylaw-doctor-vault-line");
    named<QWidget>(view, "bylaw-doctor-copy-diagnostics");
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(view, "bylaw_doctor_" + dark))).isNull());
    qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, BylawViewRender,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light));

// The pane must commit only the field that was toggled. A body saved by another writer after the
// pane was shown has to survive the toggle.
TEST(BylawSettingsPaneView, SwitchingOneTargetOffCommitsOnlyThatField) {
    ViewHome h;
    fs::create_directories(h.places.home + "/.claude");
    const auto store = h.store();
    qevkit::BylawDocument stored = qevkit::BylawService::loadDocument(store);
    stored.bodyMarkdown = "Stored law.";
    qevkit::BylawService::saveDocument(stored, store);

    vantorel::BylawSettingsModel model({store, h.defaults, {}, {}});
    vantorel::BylawSettingsPane pane(model, true);
    pane.resize(900, 700);
    pane.show();
    settle();
    // Meanwhile another screen changes the body.
    qevkit::BylawDocument elsewhere = qevkit::BylawService::loadDocument(store);
    elsewhere.bodyMarkdown = "Changed elsewhere.";
    qevkit::BylawService::saveDocument(elsewhere, store);

    auto* claude = named<QCheckBox>(pane, "settings-bylaw-target-claudeGlobal");
    ASSERT_TRUE(claude);
    EXPECT_EQ(pane.findChild<QCheckBox*>("settings-bylaw-target-vlMirror"), nullptr);  // "always"
    named<QCheckBox>(pane, "settings-bylaw-auto-repair");
    auto* alerts = named<QCheckBox>(pane, "settings-bylaw-drift-alerts");
    EXPECT_TRUE(alerts->isChecked());
    named<QCheckBox>(pane, "settings-bylaw-include-crew");
    EXPECT_FALSE(QImage(QString::fromStdString(testsupport::renderToPng(pane, "bylaw_settings_pane"))).isNull());

    // Turning one target off writes that flag into the store's current document. The body saved
    // elsewhere stays, and four targets remain enabled.
    claude->setChecked(false);
    settle();
    const qevkit::BylawDocument after = qevkit::BylawService::loadDocument(store);
    EXPECT_FALSE(after.isEnabled(BylawInstallTarget::claudeGlobal));
    EXPECT_EQ(after.bodyMarkdown, "Changed elsewhere.");
    EXPECT_EQ(after.enabledTargets.size(), 4u);

    // The drift-alert switch writes to the defaults under BylawDriftAlerts::kEnabledKey, not into
    // the bylaw document.
    named<QCheckBox>(pane, "settings-bylaw-drift-alerts")->setChecked(false);
    settle();
    EXPECT_EQ(h.defaults.boolean(qevkit::BylawDriftAlerts::kEnabledKey), false);
}

// A target's path shows the home folder as "~": short enough to stay whole
// in the narrow column, and only a folder that is the home (not one whose
// name merely starts like it) is written so.
TEST(BylawSettingsPaneView, TargetPathsWriteTheHomeAsATilde) {
    ViewHome h;
    vantorel::BylawSettingsModel model({h.store(), h.defaults, {}, {}});
    const std::string home = h.places.home;
    // The cases are a path under the home folder, the home folder itself, a sibling whose name
    // only starts with the home path, and a path outside the home.
    const struct {
        std::string path;
        std::string shown;
    } cases[] = {
        {home + "/.claude/CLAUDE.md", "~/.claude/CLAUDE.md"},
        {home, "~"},
        {home + "-other/AGENTS.md", home + "-other/AGENTS.md"},
        {"/etc/vantorel/AGENTS.md", "/etc/vantorel/AGENTS.md"},
    };
    for (const auto& c : cases) EXPECT_EQ(model.shownPath(c.path), c.shown) << c.path;

    vantorel::BylawSettingsPane pane(model, false);
    pane.resize(520, 900);
    pane.show();
    settle();
    // The pane must show the tilde form, and the full home path must not appear anywhere in it.
    EXPECT_TRUE(testsupport::showsText(pane, "~/.claude/CLAUDE.md"));
    EXPECT_FALSE(testsupport::showsText(pane, QString::fromStdString(home + "/.claude")));
}

// Keys typed at a steady pace into the device-law editor while the screen's
// reach is measured again and again (answered later, as the pool does): the
// editor keeps every character and line break and its cursor, the pane
// keeps the cursor in view, and the model takes the text as typed.
TEST(BylawViewEditor, TypingWhileTheModelRefreshesKeepsEveryKey) {
    ViewHome h;
    vantorel::BylawScreenParts parts{h.store(), h.scheduler};
    // Each reach answer arrives 7 ms later on a single-shot timer, so answers land between the
    // keystrokes that come every 15 ms.
    parts.runReach = [](vantorel::BylawScreenParts::ReachWork work, vantorel::BylawScreenParts::ReachDone done) {
        QTimer::singleShot(7, [work = std::move(work), done = std::move(done)] { done(work()); });
    };
    vantorel::BylawScreenModel model(std::move(parts));
    vantorel::BylawView view(model);
    view.resize(1000, 320);
    view.show();
    view.activateWindow();
    settle();
    model.requestPane(vantorel::BylawScreenModel::Pane::effective);
    // Expanding the editor and setting a two-line body makes the covenant editor exist with known
    // text before the lookup.
    model.setEditorExpanded(true);
    model.editBody("abc\ndef");
    settle();
    auto* editor = named<QPlainTextEdit>(view, "bylaw-covenant-editor");
    auto* pane = named<QScrollArea>(view, "bylaw-effective-pane");
    ASSERT_TRUE(editor && pane);
    // Scrolls the pane until the editor is visible and records that offset. The later checks
    // require the pane only to have moved down from here.
    pane->ensureWidgetVisible(editor, 0, 0);
    settle();
    const int scrolled = pane->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);  // the editor lies below the layer cards
    editor->setFocus();
    settle();
    ASSERT_TRUE(editor->hasFocus());
    // Ctrl+End puts the cursor after "abc\ndef", so the typed keys append to it.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);

    const QString typed = "\nL1 one\nL2 two\nL3 three\n";
    int next = 0;
    QEventLoop loop;
    QTimer keys;
    // Types one character per tick, sending a newline as Return. After every third character it
    // also asks for a new reach. typed has 24 characters, so 8 refreshes are interleaved before
    // the loop quits.
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (next == typed.size()) return loop.quit();
        const QChar c = typed[next++];
        if (c == '\n')
            QTest::keyClick(editor, Qt::Key_Return);
        else
            QTest::keyClick(editor, c.toLatin1());
        if (next % 3 == 0) model.refreshReach();
    });
    keys.start(15);
    loop.exec();
    settle();

    EXPECT_EQ(editor->toPlainText(), "abc\ndef" + typed);
    EXPECT_EQ(model.doc().bodyMarkdown, "abc\ndef" + typed.toStdString());
    // characterCount includes the final paragraph separator, so minus one is the position just
    // after the last typed character.
    EXPECT_EQ(editor->textCursor().position(), editor->document()->characterCount() - 1);
    EXPECT_TRUE(editor->hasFocus());
    // The pane never jumps back up; it follows the cursor down, so the line
    // being typed stays on screen.
    EXPECT_GE(pane->verticalScrollBar()->value(), scrolled);
    // The caret's centre is mapped into the pane viewport's coordinates and must fall inside its
    // visible rect.
    const QPoint caret = editor->viewport()->mapTo(pane->viewport(), editor->cursorRect().center());
    EXPECT_TRUE(pane->viewport()->rect().contains(caret)) << caret.y();
}

}  // namespace
