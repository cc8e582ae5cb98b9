/*
 * A plain-text editor that wraps at the widget's width, draws no frame and reports the user's
 * edits through the edited signal. setText replaces the content from outside without emitting
 * edited and keeps the selection where it still fits. Pastes and drops insert only plain text.
 */
#include "vantorel/shell/components/bounded_text_editor.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>

namespace vantorel {

BoundedTextEditor::BoundedTextEditor(const QFont& font, const QColor& textColor, const QColor& backgroundColor,
                                     QWidget* parent)
    : QPlainTextEdit(parent) {
    setObjectName("bounded-text-editor");
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setUndoRedoEnabled(true);
    setTabChangesFocus(false);
    document()->setDocumentMargin(0);
    setViewportMargins(6, 8, 6, 8);
    setFont(font);
    setColors(textColor, backgroundColor);
    // The guard stops setText's own replacement from being reported as a user edit.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!settingFromOutside_) emit edited(toPlainText());
    });
}

void BoundedTextEditor::setColors(const QColor& textColor, const QColor& backgroundColor) {
    // A fully transparent background turns off background filling so the parent shows through; any
    // alpha above zero is painted.
    drawsBackground_ = backgroundColor.alpha() > 0;
    QPalette p = palette();
    p.setColor(QPalette::Text, textColor);
    p.setColor(QPalette::Base, drawsBackground_ ? backgroundColor : QColor(Qt::transparent));
    p.setColor(QPalette::Window, drawsBackground_ ? backgroundColor : QColor(Qt::transparent));
    setPalette(p);
    viewport()->setAutoFillBackground(drawsBackground_);
    setAutoFillBackground(drawsBackground_);
}

void BoundedTextEditor::setText(const QString& text) {
    // Equal text returns early, so the cursor and the undo history, which setPlainText clears,
    // stay untouched.
    if (text == toPlainText()) return;
    const QTextCursor old = textCursor();
    // Both ends are clamped to the new length. For example, a selection from 10 to 12 with new
    // text of 8 characters becomes a caret at 8.
    const int anchor = std::min(old.anchor(), static_cast<int>(text.size()));
    const int position = std::min(old.position(), static_cast<int>(text.size()));
    settingFromOutside_ = true;
    setPlainText(text);
    settingFromOutside_ = false;
    // Setting the anchor first and then the position with KeepAnchor rebuilds the selection in its
    // original direction.
    QTextCursor cursor(document());
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Only the plain text of whatever is pasted or dropped.
void BoundedTextEditor::insertFromMimeData(const QMimeData* source) {
    // Null data, or data without text, inserts nothing; rich content is reduced to its text.
    if (source && source->hasText()) insertPlainText(source->text());
}

}  // namespace vantorel
