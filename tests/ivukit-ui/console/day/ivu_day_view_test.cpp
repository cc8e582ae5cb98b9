/*
 * Tests the day view, its button and the sheet that loads a day, finding each part by its Qt
 * object name. Small helpers build fixed days: a calm one with a read note and nothing issued, and
 * an asking one with three rows, one of them loud. The view tests check the closing box's look and
 * text, the colours of unmeasured lines, and wrapping inside the column. The sheet test reads a
 * test vault on a pool thread and posts each result back to the main thread, proving every showing
 * reads again. Render tests force light then dark appearance and clear it afterwards.
 */
#include "ivukit-ui/console/day/ivu_day_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QThreadPool>
#include <atomic>

#include "ivukit-ui/console/day/ivu_day_button.h"
#include "ivukit-ui/console/day/ivu_day_sheet.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/dot.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/vault/render/vault_renderer.h"
#include "qevkit/vault/text/vault_text.h"
#include "support/test_env.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace {

namespace DayBoard = qevkit::DirectiveBoard;
using ivukit::IvuDay;
using ivukitui::IvuDayView;

// A function-local static builds the standard palette once, so every test compares against the
// same values.
const ivukit::IvuFormPalette& dayPalette() {
    static const ivukit::IvuFormPalette palette = ivukit::IvuFormPalette::standard();
    return palette;
}

// Lane and kind are fixed for every row. Loud is set only when a kind is passed, and its second
// member is left empty.
DayBoard::Row dayViewRow(std::string id, std::string title, std::optional<DayBoard::Loud::Kind> loud = std::nullopt) {
    DayBoard::Row row;
    row.id = std::move(id);
    row.title = std::move(title);
    row.lane = "alpha";
    row.kind = "fix";
    if (loud) row.loud = DayBoard::Loud{*loud, {}};
    return row;
}

IvuDay calmDay() {
    return IvuDay{"2026-12-14", {IvuDay::Note::Kind::read, {"Shipped the parser"}}, DayBoard::NothingIssued{}};
}

// The note is not written. The first row's title is 12 copies of a 38-character phrase (456
// characters), long enough to need wrapping. The loud row, delivered to nobody, is what makes the
// closing an ask.
IvuDay askingDay() {
    const std::string longTitle(40, 'w');
    std::string wrapped;
    for (int i = 0; i < 12; ++i) wrapped += "a long directive title that must wrap ";
    return IvuDay{"2026-12-14",
                  {IvuDay::Note::Kind::notWritten, {}},
                  DayBoard::Rows{{dayViewRow("one", wrapped), dayViewRow("two", "Fix the build"),
                                  dayViewRow("loud", "Ship it", DayBoard::Loud::Kind::deliveredToNobody)}}};
}

// name() gives the #rrggbb form, so these comparisons ignore alpha.
QString dayColorName(const qevkitui::KitText* text) { return text->textColor().name(); }

// Picks the dark or light half of the token the same way the active appearance would, and drops
// alpha so the result lines up with dayColorName.
QColor dayResolved(const qevkit::ColorToken& token) {
    const bool dark = qevkitui::ActiveAppearance::shared().current() == qevkit::Appearance::dark;
    const auto rgba = dark ? token.dark : token.light;
    return QColor(rgba.red, rgba.green, rgba.blue);
}

// The window must be exposed and active for the key click to reach the view. Return and the done
// button must each run the callback exactly once.
TEST(IvuDayViewWidget, ReturnRunsDone) {
    int done = 0;
    IvuDayView view(calmDay(), dayPalette(), [&done] { ++done; });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(done, 1);
    view.findChild<QAbstractButton*>("ivu-day-done")->click();
    EXPECT_EQ(done, 2);
}

// An ask gets a 1.5-wide accent border, no fill, a heading and demibold text. A calm day gets a
// 1.0 border in the palette border colour, normal weight in ink, and no heading.
TEST(IvuDayViewWidget, TheAskClosesInTheAccentAndACalmDayInTheBorder) {
    IvuDayView asking(askingDay(), dayPalette(), {});
    auto* box = asking.findChild<ivukitui::IvuCastPlate*>("ivu-day-closing");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->property("ask").toBool());
    EXPECT_EQ(box->look().border, dayPalette().accent);
    EXPECT_DOUBLE_EQ(box->look().borderWidth, 1.5);
    EXPECT_FALSE(box->look().fill);
    auto* heading = asking.findChild<qevkitui::KitText*>("ivu-day-ask-heading");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), "THE ONE ASK");
    auto* askText = asking.findChild<qevkitui::KitText*>("ivu-day-closing-text");
    EXPECT_EQ(askText->text().toStdString(), "Ship it — issued, and no agent has picked it up. Decide who takes it.");
    EXPECT_EQ(askText->font().weight(), QFont::DemiBold);

    IvuDayView calm(calmDay(), dayPalette(), {});
    auto* calmBox = calm.findChild<ivukitui::IvuCastPlate*>("ivu-day-closing");
    EXPECT_FALSE(calmBox->property("ask").toBool());
    EXPECT_EQ(calmBox->look().border, dayPalette().border);
    EXPECT_DOUBLE_EQ(calmBox->look().borderWidth, 1.0);
    // A null from findChild shows the heading is never created for a calm day, rather than just
    // hidden.
    EXPECT_EQ(calm.findChild<QWidget*>("ivu-day-ask-heading"), nullptr);
    auto* calmText = calm.findChild<qevkitui::KitText*>("ivu-day-closing-text");
    EXPECT_EQ(calmText->text(), "Nothing needs your call in what I read.");
    EXPECT_EQ(calmText->font().weight(), QFont::Normal);
    EXPECT_EQ(dayColorName(calmText), dayResolved(dayPalette().ink).name());
}

// An unreadable note marks some lines as unmeasured through the "unmeasured" property. Both counts
// must be above zero, so the loop checks both colour branches.
TEST(IvuDayViewWidget, UnmeasuredLinesAreWarningsDotAndText) {
    const IvuDay unread{"2026-12-14", {IvuDay::Note::Kind::unreadable, {}}, DayBoard::NothingIssued{}};
    IvuDayView view(unread, dayPalette(), {});
    int unmeasured = 0, measured = 0;
    for (QWidget* row : view.findChildren<QWidget*>("ivu-day-line")) {
        auto* dot = row->findChild<qevkitui::Dot*>("ivu-day-dot");
        auto* text = row->findChild<qevkitui::KitText*>("ivu-day-line-text");
        ASSERT_TRUE(dot && text);
        const bool off = row->property("unmeasured").toBool();
        (off ? unmeasured : measured) += 1;
        EXPECT_EQ(dot->color(), off ? dayPalette().warning : dayPalette().border);
        EXPECT_EQ(dayColorName(text), dayResolved(off ? dayPalette().warning : dayPalette().ink).name());
    }
    EXPECT_GT(unmeasured, 0);
    EXPECT_GT(measured, 0);
    auto* closing = view.findChild<qevkitui::KitText*>("ivu-day-closing-text");
    // With part of the day unread, the closing warns in the warning colour instead of saying that
    // nothing needs you.
    EXPECT_EQ(closing->text(), "Part of the day wasn't read, so I won't tell you nothing needs you.");
    EXPECT_EQ(dayColorName(closing), dayResolved(dayPalette().warning).name());
}

// Once shown, the view is exactly columnWidth wide and every line's right edge stays inside it. At
// least one line must wrap, and its last line must not end in an ellipsis (U+2026), so the text
// wraps rather than being cut.
TEST(IvuDayViewWidget, ALongLineWrapsInsideTheColumn) {
    IvuDayView view(askingDay(), dayPalette(), {});
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.width(), IvuDayView::columnWidth);
    bool sawWrapped = false;
    for (auto* text : view.findChildren<qevkitui::KitText*>("ivu-day-line-text")) {
        EXPECT_LE(text->geometry().right(), IvuDayView::columnWidth);
        if (text->shownLines().size() > 1) {
            sawWrapped = true;
            EXPECT_FALSE(text->shownLines().last().endsWith(QChar(0x2026)));
        }
    }
    EXPECT_TRUE(sawWrapped);
}

TEST(IvuDayButtonWidget, PressingRunsTheActionAndTheTipNamesIt) {
    int pressed = 0;
    ivukitui::IvuDayButton button([&pressed] { ++pressed; });
    // The object name and tooltip are fixed strings that the test relies on.
    EXPECT_EQ(button.objectName(), "ivu-your-day");
    EXPECT_EQ(button.toolTip(), "Your day");
    button.click();
    EXPECT_EQ(pressed, 1);
}

// Reads the day on a pool thread, as the console does, over a test vault.
struct DaySheetReader {
    // The vault and the lane bus both sit under the test environment root.
    std::string vault = testsupport::TestEnv::current().root + "/vault";
    std::string bus = testsupport::TestEnv::current().root + "/lane-bus";
    // Counts each read so the sheet test can show that a second showing reads the day again.
    std::atomic<int> reads = 0;
    // Captured once, so writeNote and read resolve to the same day.
    qevkit::TimePoint now = std::chrono::system_clock::now();

    // The returned loader runs the read on the global pool. It then queues delivery onto the
    // application object, which lives in the main thread. The QPointer guard drops the result if
    // the receiver was destroyed before the read finished.
    ivukitui::IvuDaySheet::Load load() {
        return [this](QObject* receiver, ivukitui::IvuDaySheet::Deliver deliver) {
            QPointer<QObject> guard(receiver);
            QThreadPool::globalInstance()->start([this, guard, deliver] {
                ++reads;
                IvuDay day = IvuDay::read(now, "UTC", vault, bus);
                QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, deliver, day] {
                    if (guard) deliver(day);
                });
            });
        };
    }
    void writeNote(const std::string& line) {
        // The path comes from the UTC day of now. Each call overwrites the note with a single
        // Index bullet, so only the latest line is present.
        const std::string path = vault + "/" + qevkit::VaultRenderer::dailyPath(qevkit::VaultText::day(now, "UTC"));
        testsupport::writeFile(path, "# Today\n\n## Index\n- " + line + "\n");
    }
};

// Collects the text of every line widget in the sheet's current day view.
QStringList daySheetLines(const ivukitui::IvuDaySheet& sheet) {
    QStringList out;
    for (auto* text : sheet.dayView()->findChildren<qevkitui::KitText*>("ivu-day-line-text")) out << text->text();
    return out;
}

// Showing the sheet starts a load, and the test waits up to 5 s for it to finish. Done runs the
// callback and hides the sheet. After the note is rewritten, a second showing must make a second
// read and replace the old lines.
TEST(IvuDaySheetWidget, EachShowingReadsTheDayAfresh) {
    DaySheetReader reader;
    reader.writeNote("First entry");
    int done = 0;
    ivukitui::IvuDaySheet sheet(dayPalette(), reader.load(), [&done] { ++done; });
    sheet.show();
    EXPECT_TRUE(sheet.loading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.loading(); }, 5000));
    EXPECT_TRUE(daySheetLines(sheet).contains("First entry"));
    sheet.dayView()->findChild<QAbstractButton*>("ivu-day-done")->click();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(sheet.isVisible());

    reader.writeNote("Second entry");
    sheet.show();
    EXPECT_TRUE(sheet.loading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.loading(); }, 5000));
    EXPECT_EQ(reader.reads.load(), 2);
    EXPECT_TRUE(daySheetLines(sheet).contains("Second entry"));
    EXPECT_FALSE(daySheetLines(sheet).contains("First entry"));
    sheet.hide();
}

class IvuDayRenderTest : public ::testing::TestWithParam<qevkit::Appearance> {
protected:
    // Clears the forced appearance so tests that run later see the default again.
    void TearDown() override { qevkitui::ActiveAppearance::shared().setForced(std::nullopt); }
};

TEST_P(IvuDayRenderTest, ViewAndSpinnerRender) {
    // Each state is rendered to an image named after the appearance, so light and dark produce
    // separate images.
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    const std::string look = GetParam() == qevkit::Appearance::dark ? "dark" : "light";
    IvuDayView asking(askingDay(), dayPalette(), {});
    asking.resize(asking.sizeHint());
    testsupport::renderUncut(asking, "ivu-day-ask-" + look);
    // The long title wraps whole; the short ones show as written.
    for (const char* title : {"Fix the build", "Ship it", "a long directive title that must wrap"})
        EXPECT_TRUE(testsupport::showsText(asking, title)) << title;
    // Both the note and the board are unreadable here; the board carries the path "/x".
    const IvuDay unread{"2026-12-14", {IvuDay::Note::Kind::unreadable, {}}, DayBoard::Unreadable{"/x"}};
    IvuDayView warned(unread, dayPalette(), {});
    warned.resize(warned.sizeHint());
    testsupport::renderUncut(warned, "ivu-day-unread-" + look);
    // With an empty loader nothing is ever delivered, so the sheet stays in its loading state and
    // the spinner is captured.
    ivukitui::IvuDaySheet loading(dayPalette(), {}, {});
    loading.resize(loading.sizeHint());
    testsupport::renderUncut(loading, "ivu-day-loading-" + look);
    EXPECT_TRUE(loading.loading());
    ivukitui::IvuDayButton button({});
    button.resize(button.sizeHint());
    testsupport::renderUncut(button, "ivu-day-button-" + look);
}

INSTANTIATE_TEST_SUITE_P(Appearances, IvuDayRenderTest,
                         ::testing::Values(qevkit::Appearance::light, qevkit::Appearance::dark));

}  // namespace
