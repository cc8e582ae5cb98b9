/*
 * Walks up from a widget through its ancestors and asks each enclosing QScrollArea to bring it
 * into view: once after focusing a field, or on every caret move in an editor that has focus.
 */
#include "qevkit-ui/kit/focus_in_view.h"

#include <QPlainTextEdit>
#include <QScrollArea>
#include <QWidget>

namespace qevkitui {

void focusInView(QWidget* field, Qt::FocusReason reason) {
    if (!field) return;
    field->setFocus(reason);
    // Innermost first, so each outer area scrolls to where the inner one shows it.
    for (QWidget* up = field->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(field, 8, 8);
}

void keepCaretInView(QPlainTextEdit* editor) {
    if (!editor) return;
    QObject::connect(editor, &QPlainTextEdit::cursorPositionChanged, editor, [editor] {
        // Cursor moves while the editor lacks focus scroll nothing.
        if (!editor->hasFocus()) return;
        // The caret rect is grown 4 pixels up and down, and its centre is mapped from the viewport
        // to the editor and then into each area's content widget. ensureVisible keeps that point
        // in view with 8 pixels of horizontal margin and half the caret height plus 8 of vertical
        // margin.
        const QRect caret = editor->cursorRect().adjusted(0, -4, 0, 4);
        const QPoint centre = editor->viewport()->mapTo(editor, caret.center());
        for (QWidget* up = editor->parentWidget(); up; up = up->parentWidget()) {
            auto* area = qobject_cast<QScrollArea*>(up);
            // Skips areas whose content widget does not contain the editor, since the mapping
            // needs an ancestor.
            if (!area || !area->widget() || !area->widget()->isAncestorOf(editor)) continue;
            const QPoint at = editor->mapTo(area->widget(), centre);
            area->ensureVisible(at.x(), at.y(), 8, caret.height() / 2 + 8);
        }
    });
}

}  // namespace qevkitui
