#pragma once
#include <Qt>

class QWidget;

namespace qevkitui {

// Gives a field the keyboard focus and scrolls every scroll area around it
// so that it is on screen: a Find command that focuses a field the user
// cannot see has done nothing for them.
void focusInView(QWidget* field, Qt::FocusReason reason);

}  // namespace qevkitui
