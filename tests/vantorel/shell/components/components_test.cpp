// The shared view components: the bounded editor, the choice picker and the
// sheet frame's width rules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "vantorel/shell/components/bounded_text_editor.h"
#include "vantorel/shell/components/choice_picker.h"
#include "vantorel/shell/components/sheet_frame.h"

using namespace vantorel;

// A transparent background colour makes the editor skip drawing its background. Compare the white
// one in the next test, which does draw it.
TEST(BoundedTextEditor, TakesTextAsTypedAndWraps) {
    BoundedTextEditor editor(QFont("monospace", 12), Qt::black, Qt::transparent);
    EXPECT_FALSE(editor.drawsBackground());
    // The spy records each edited signal. Its last argument must equal the current text after
    // typing, and again after undo.
    QSignalSpy edits(&editor, &BoundedTextEditor::edited);
    editor.resize(200, 120);
    editor.show();
    editor.setFocus();
    // The text must come back exactly as the key clicks entered it: double hyphens, straight
    // quotes and the misspelling all unchanged.
    QTest::keyClicks(&editor, "a -- \"quoted\" teh");
    EXPECT_EQ(editor.text(), "a -- \"quoted\" teh");
    EXPECT_EQ(edits.last().first().toString(), editor.text());
    // Undo takes typing back, and the binding hears it.
    editor.undo();
    EXPECT_EQ(edits.last().first().toString(), editor.text());
    EXPECT_NE(editor.text(), "a -- \"quoted\" teh");

    // A very long line wraps: never a horizontal scroller.
    const QString longLine = QString("word ").repeated(20'000);
    editor.setText(longLine);
    // Processing events lets layout run before scroll bar visibility is read; without it the bars
    // may not reflect the new text yet.
    QApplication::processEvents();
    EXPECT_EQ(editor.text().size(), longLine.size());
    EXPECT_EQ(editor.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(editor.horizontalScrollBar()->isVisible());
    EXPECT_TRUE(editor.verticalScrollBar()->isVisible());

    // Pasted rich text arrives as plain text, whole.
    QMimeData* rich = new QMimeData;
    rich->setHtml("<b>bold</b>");
    rich->setText("bold");
    QApplication::clipboard()->setMimeData(rich);
    editor.setText("");
    editor.paste();
    EXPECT_EQ(editor.text(), "bold");
}

// Text set from outside keeps the anchor and position where they still fit, and clamps them to the
// new length otherwise. The selection 2..6 survives eight characters; with three characters the
// position drops to 3 while the anchor stays at 2.
TEST(BoundedTextEditor, OutsideTextKeepsTheSelectionWhereItFits) {
    BoundedTextEditor editor(QFont(), Qt::black, Qt::white);
    EXPECT_TRUE(editor.drawsBackground());
    QSignalSpy edits(&editor, &BoundedTextEditor::edited);
    editor.setText("0123456789");
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(2);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    editor.setText("abcdefgh");
    EXPECT_EQ(editor.textCursor().anchor(), 2);
    EXPECT_EQ(editor.textCursor().position(), 6);
    editor.setText("abc");
    EXPECT_EQ(editor.textCursor().anchor(), 2);
    EXPECT_EQ(editor.textCursor().position(), 3);
    const int before = editor.textCursor().position();
    editor.setText("abc");  // the same text: nothing moves
    EXPECT_EQ(editor.textCursor().position(), before);
    EXPECT_EQ(edits.count(), 0);  // outside changes are not edits
}

// The picker is bound through a getter and a setter over a local. Clicking a segment writes
// through the setter, and the picker then rechecks from the getter, which unchecks the old
// segment.
TEST(VantorChoicePicker, SegmentsWhenTheyFitElseAMenu) {
    QString chosen = "week";
    VantorChoicePicker picker("Range", {{"day", "Day"}, {"week", "Week"}, {"month", "Month"}},
                              {[&] { return chosen; }, [&](const QString& id) { chosen = id; }});
    EXPECT_EQ(picker.accessibleName(), "Range");
    picker.resize(600, 30);
    picker.show();
    // At 600 pixels wide the three segments fit, and they are laid from the left edge.
    EXPECT_TRUE(picker.showsSegments());
    EXPECT_EQ(picker.findChild<QWidget*>("choice-segments")->x(), 0);
    EXPECT_TRUE(picker.findChild<QToolButton*>("choice-week")->isChecked());
    picker.findChild<QToolButton*>("choice-month")->click();
    EXPECT_EQ(chosen, "month");
    EXPECT_FALSE(picker.findChild<QToolButton*>("choice-week")->isChecked());

    // At 20 pixels the segments cannot fit, so a combo box takes over and shows the value chosen
    // earlier, Month. Activating index 0 writes day through the setter.
    picker.resize(20, 30);
    EXPECT_FALSE(picker.showsSegments());
    auto* menu = picker.findChild<QComboBox*>("choice-menu");
    EXPECT_EQ(menu->currentText(), "Month");
    emit menu->activated(0);
    EXPECT_EQ(chosen, "day");

    chosen = "year";  // none of the values: nothing shows as chosen
    // sync rereads the getter, which is how outside changes reach the picker. -1 is the combo
    // box's index for no selection.
    picker.sync();
    EXPECT_EQ(menu->currentIndex(), -1);
    for (auto* b : picker.findChildren<QToolButton*>()) EXPECT_FALSE(b->isChecked());
}

// The three numbers after the request act as minimum, ideal and maximum. No request gives the
// ideal, 480; 300 rises to 420; 900 falls to 560. With a minimum of 600 above the maximum, 560
// still bounds the result.
TEST(VantorSheetFrame, WidthRules) {
    EXPECT_EQ(sheetOfferedWidth(std::nullopt, 420, 480, 560), 480);
    EXPECT_EQ(sheetOfferedWidth(300, 420, 480, 560), 420);
    EXPECT_EQ(sheetOfferedWidth(900, 420, 480, 560), 560);
    EXPECT_EQ(sheetOfferedWidth(500, 600, 480, 560), 560);  // the maximum wins
    // Content height here shrinks as width grows, so sheetSize must measure at the offered width.
    // A request of 300 is raised to 420, and the height is taken at 420.
    const auto content = [](double width) { return QSizeF(width, 2000.0 / width * 100); };
    EXPECT_EQ(sheetSize(300, 420, 480, 560, content), QSizeF(420, 2000.0 / 420 * 100));
    // The size is whatever the content reports at the offered width, with no clamp afterwards: 700
    // wide comes back although 560 is the maximum.
    EXPECT_EQ(sheetSize(std::nullopt, 420, 480, 560, [](double) { return QSizeF(700, 50); }), QSizeF(700, 50));
    // With no content function the size is zero.
    EXPECT_EQ(sheetSize(300, 420, 480, 560, {}), QSizeF(0, 0));

    // The frame's size hint starts at the ideal width, and its content fills the frame's whole
    // rectangle. Without content the hint is zero.
    auto* label = new QLabel("A sheet's content");
    VantorSheetFrame frame(420, 480, 560, label);
    EXPECT_EQ(frame.sizeHint().width(), 480);
    frame.resize(500, 200);
    frame.show();
    EXPECT_EQ(label->geometry(), QRect(0, 0, 500, 200));
    VantorSheetFrame empty(420, 480, 560, nullptr);
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
}
