#pragma once
#include <Qt>

class QPlainTextEdit;
class QWidget;

namespace qevkitui {

// Gives a field the keyboard focus and scrolls every scroll area around it
// so that it is on screen: a Find command that focuses a field the user
// cannot see has done nothing for them.
void focusInView(QWidget* field, Qt::FocusReason reason);

// Keeps an editor's text cursor on screen as the user types: an editor
// taller than what its page shows would otherwise take keys on a line the
// user cannot see. Every scroll area around the editor follows the cursor.
void keepCaretInView(QPlainTextEdit* editor);

}  // namespace qevkitui
