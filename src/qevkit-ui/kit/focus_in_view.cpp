#include "qevkit-ui/kit/focus_in_view.h"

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

}  // namespace qevkitui
