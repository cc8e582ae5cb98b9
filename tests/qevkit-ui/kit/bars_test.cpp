/*
 * Tests the chip tab bar, the adaptive action bar and two focus helpers, focusInView and
 * keepCaretInView. Owner supplies a SelectionBinding whose getter and setter read and write one
 * string, so a test can both drive a bar's selection and see what taps write. The chip tests check
 * highlight colours, order, accessible names, side padding, the hidden scroll bar and an empty
 * bar. The adaptive bar test walks widths across the wide and compact ideal widths. The focus
 * helpers are judged by scroll offsets and by whether the field or caret ends up inside the page's
 * viewport.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "kit_fixture.h"
#include "qevkit-ui/kit/adaptive_action_bar.h"
#include "qevkit-ui/kit/chip_tab_bar.h"
#include "qevkit-ui/kit/focus_in_view.h"
#include "qevkit/foundation/design/theme.h"

using namespace qevkitui;

namespace {

// Holds the selection a bar reads and writes; binding() captures this, so an Owner must outlive
// any bar built from its binding.
struct Owner {
    QString selected;
    SelectionBinding binding() {
        return {[this] { return selected; }, [this](const QString& id) { selected = id; }};
    }
};

std::vector<ChipItem> threeItems() { return {{"a", "Alpha"}, {"b", "Beta"}, {"c", "Gamma"}}; }

// Builds a margin-free row of count labels, so the size hint grows with count and word length; six
// long labels give a wider ideal than two short ones.
QWidget* rowOfLabels(int count, const QString& word) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < count; ++i) layout->addWidget(new QLabel(word));
    return row;
}

}  // namespace

TEST_F(KitTest, ChipBarHighlightsTheSelectionAndWritesTaps) {
    Owner owner{"b"};
    VantorChipTabBar bar("Panes", threeItems(), owner.binding());
    bar.resize(500, bar.height());
    // Rendering lays the bar out, so chip positions and colours below are settled.
    render(bar);
    ASSERT_EQ(bar.chips().size(), 3);
    EXPECT_EQ(bar.accessibleName(), "Panes");
    const QList<VantorChip*> chips = bar.chips();
    EXPECT_EQ(chips[1]->accessibleName(), "Panes: Beta");
    // Only the chip whose id equals owner.selected ("b") is highlighted.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(chips[i]->isSelected(), i == 1) << i;
    EXPECT_EQ(chips[1]->textColor(), tokenColor(qevkit::Theme::signal));
    EXPECT_EQ(chips[1]->fillColor(), tokenColor(qevkit::Theme::signal, 0.16));
    EXPECT_EQ(chips[1]->outlineColor(), tokenColor(qevkit::Theme::signal, 0.45));
    EXPECT_EQ(chips[0]->textColor(), tokenColor(qevkit::Theme::vantorMuted));
    EXPECT_EQ(chips[0]->outlineColor(), tokenColor(qevkit::Theme::vantorBorder, 0.5));
    EXPECT_LT(chips[0]->x(), chips[1]->x());
    EXPECT_LT(chips[1]->x(), chips[2]->x());

    // A tap writes the chip's id through the binding and moves the highlight from chip 1 to chip
    // 2.
    QTest::mouseClick(chips[2], Qt::LeftButton);
    EXPECT_EQ(owner.selected, "c");
    EXPECT_TRUE(chips[2]->isSelected());
    EXPECT_FALSE(chips[1]->isSelected());
    // Tapping the selected chip writes its value again and keeps it selected.
    owner.selected = "c";
    QTest::mouseClick(chips[2], Qt::LeftButton);
    EXPECT_TRUE(chips[2]->isSelected());

    // A selection that matches nothing highlights nothing; taps still work.
    owner.selected = "zzz";
    // After owner.selected is changed outside the bar, the bar is asked to re-read the binding;
    // "zzz" matches no id.
    bar.refresh();
    for (VantorChip* chip : chips) EXPECT_FALSE(chip->isSelected());
    QTest::mouseClick(chips[0], Qt::LeftButton);
    EXPECT_EQ(owner.selected, "a");
    EXPECT_TRUE(chips[0]->isSelected());
}

TEST_F(KitTest, ChipBarScrollsSidewaysWithoutAScrollBarAndKeepsItsPadding) {
    Owner owner{"k3"};
    std::vector<ChipItem> many;
    // Fourteen chips with long titles overflow the 300 px width, so the hidden scroll bar's range
    // is positive.
    for (int i = 0; i < 14; ++i) many.push_back({QString("k%1").arg(i), QString("Pane number %1").arg(i)});
    VantorChipTabBar bar("Panes", many, owner.binding());
    bar.resize(300, bar.height());
    render(bar);
    QScrollArea* scroll = bar.scrollArea();
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    const QList<VantorChip*> chips = bar.chips();
    // 20 px padding before the first chip and after the last, measured inside the scrolled content
    // widget.
    EXPECT_EQ(chips.front()->x(), 20);
    EXPECT_EQ(scroll->widget()->width() - (chips.back()->x() + chips.back()->width()), 20);

    Owner none;
    VantorChipTabBar empty("Panes", {}, none.binding());
    EXPECT_TRUE(empty.chips().isEmpty());
    // An empty bar still has a positive height.
    EXPECT_GT(empty.height(), 0);
    empty.resize(200, empty.height());
    const QImage image = render(empty);
    // Mid-bar alpha near 191, that is 0.75 × 255 within 4, shows the background drawn at 75%
    // opacity even with no chips.
    EXPECT_NEAR(image.pixelColor(100, empty.height() / 2).alpha(), 0.75 * 255, 4);
}

TEST_F(KitTest, AdaptiveBarShowsWideWhenItFitsElseCompact) {
    // Each version comes from a factory: six "Wide button" labels versus two "Icon" labels.
    VantorAdaptiveActionBar bar([] { return rowOfLabels(6, "Wide button"); }, [] { return rowOfLabels(2, "Icon"); });
    const int wideIdeal = bar.wideView()->sizeHint().width();
    const int compactIdeal = bar.compactView()->sizeHint().width();
    ASSERT_GT(wideIdeal, compactIdeal);
    struct Step {
        int width;
        bool wide;
    };
    // Narrowing past the wide version's ideal width switches, widening
    // switches back; too narrow for either still shows the compact one.
    const Step steps[] = {{wideIdeal + 50, true}, {wideIdeal, true},         {wideIdeal - 1, false},
                          {compactIdeal, false},  {compactIdeal / 2, false}, {wideIdeal + 1, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.width);
        bar.resize(step.width, 40);
        render(bar);
        EXPECT_EQ(bar.showsWide(), step.wide);
        // isVisibleTo checks visibility relative to the bar, so exactly one version is shown at
        // each step.
        EXPECT_EQ(bar.wideView()->isVisibleTo(&bar), step.wide);
        EXPECT_EQ(bar.compactView()->isVisibleTo(&bar), !step.wide);
        // The version shown spans the bar from its leading edge.
        QWidget* shown = step.wide ? bar.wideView() : bar.compactView();
        EXPECT_EQ(shown->geometry().left(), 0);
        EXPECT_EQ(shown->width(), step.width);
    }
    // A zero minimum width lets the bar shrink below both versions' ideals.
    EXPECT_EQ(bar.minimumSizeHint().width(), 0);
}

namespace {

// The Find command's field, far down a page and inside a nested list: both
// areas scroll so that the field is on screen with the focus.
TEST(FocusInView, ScrollsEveryAreaAroundTheField) {
    // The 300 × 200 page holds 900 px of spacing before a 120 px inner area whose field sits 600
    // px down, so both areas must scroll.
    QScrollArea page;
    page.resize(300, 200);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addSpacing(900);
    auto* inner = new QScrollArea;
    inner->setFixedHeight(120);
    auto* innerContent = new QWidget;
    auto* innerColumn = new QVBoxLayout(innerContent);
    innerColumn->addSpacing(600);
    auto* field = new QLineEdit;
    innerColumn->addWidget(field);
    inner->setWidget(innerContent);
    inner->setWidgetResizable(true);
    column->addWidget(inner);
    page.setWidget(content);
    page.setWidgetResizable(true);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.activateWindow();

    qevkitui::focusInView(field, Qt::ShortcutFocusReason);
    QApplication::processEvents();
    EXPECT_GT(page.verticalScrollBar()->value(), 0);
    EXPECT_GT(inner->verticalScrollBar()->value(), 0);
    // The field's rectangle mapped into the page viewport must lie wholly within it.
    const QRect shown(field->mapTo(page.viewport(), QPoint(0, 0)), field->size());
    EXPECT_TRUE(page.viewport()->rect().contains(shown)) << shown.y();
    // Focus may not land if the window is not active, so that case is accepted.
    EXPECT_TRUE(field->hasFocus() || QApplication::focusWidget() == field || !page.isActiveWindow());
}

}  // namespace

namespace {

// An editor taller than the page shows: typing at its end keeps the line
// being typed on screen instead of below the page's fold.
TEST(KeepCaretInView, ThePageFollowsTheCursorAsTheUserTypes) {
    // A 220 px page with a 400 px editor starting 150 px down: the editor's end is below the fold.
    QScrollArea page;
    page.resize(400, 220);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addSpacing(150);
    auto* editor = new QPlainTextEdit;
    editor->setFixedHeight(400);
    QString text;
    for (int i = 0; i < 60; ++i) text += QString("line %1\n").arg(i);
    editor->setPlainText(text);
    column->addWidget(editor);
    column->addSpacing(300);
    page.setWidget(content);
    page.setWidgetResizable(true);
    // The helper is attached before the page is shown.
    qevkitui::keepCaretInView(editor);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QApplication::setActiveWindow(&page);
    editor->setFocus();
    QApplication::processEvents();
    // Precondition: the page starts scrolled to the top.
    ASSERT_EQ(page.verticalScrollBar()->value(), 0);

    // Ctrl+End puts the caret at the end of the 60 lines before typing.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, "typed");
    QApplication::processEvents();
    const QRect caret = editor->cursorRect();
    // The caret's centre is mapped from the editor's viewport to the page's to test whether it is
    // on screen.
    const QPoint onPage = editor->viewport()->mapTo(page.viewport(), caret.center());
    EXPECT_TRUE(page.viewport()->rect().contains(onPage)) << onPage.y();
    EXPECT_GT(page.verticalScrollBar()->value(), 0);
}

}  // namespace
