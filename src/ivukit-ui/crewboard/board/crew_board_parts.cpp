/*
 * Two helpers for the crew board. One builds a kit button with its label, accessible text and
 * object name, and its press calls the action if one is set. The other empties a layout,
 * descending into nested layouts.
 */
#include "ivukit-ui/crewboard/board/crew_board_parts.h"

#include <QLayout>

#include "qevkit-ui/kit/vantor_label.h"

namespace ivukitui {

qevkitui::VantorButton* crewButton(qevkitui::VantorButtonKind kind, const std::string& title, qevkit::VantorIcon icon,
                                   qevkit::IconHue hue, const char* name, std::function<void()> action) {
    auto* button = new qevkitui::VantorButton(kind);
    button->setContent(new qevkitui::VantorLabel(QString::fromStdString(title), icon, hue));
    button->setAccessibleText(QString::fromStdString(title));
    button->setObjectName(name);
    // The action is moved into the lambda and an empty function is ignored. Because the button is
    // the context object, the connection ends with the button.
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] {
        if (action) action();
    });
    return button;
}

void crewClearLayout(QLayout* layout) {
    // `takeAt(0)` is repeated until it returns null. For a nested layout the item is the layout
    // itself, so `delete item` frees that layout after its contents are emptied.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hiding the widget right away removes it from view before its deferred deletion runs.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* child = item->layout()) {
            crewClearLayout(child);
        }
        delete item;
    }
}

}  // namespace ivukitui
