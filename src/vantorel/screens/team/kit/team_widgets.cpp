/*
 * Thin makers over the kit: texts in a theme or given font, labelled buttons that call a closure,
 * and a helper that retires replaced widgets.
 */
#include "vantorel/screens/team/kit/team_widgets.h"

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_label.h"

namespace vantorel {

qevkitui::KitText* teamText(const std::string& text, const qevkit::FontStyle& font, qevkit::ColorToken color,
                            const char* name, int maxLines) {
    return qevkitui::kitText(text, qevkitui::kitFont(font), color, name, maxLines);
}

// This overload is for callers that already hold a QFont, skipping kitFont.
qevkitui::KitText* teamText(const std::string& text, const QFont& font, qevkit::ColorToken color, const char* name,
                            int maxLines) {
    return qevkitui::kitText(text, font, color, name, maxLines);
}

qevkitui::VantorButton* teamButton(qevkitui::VantorButtonKind kind, const std::string& title, qevkit::VantorIcon icon,
                                   qevkit::IconHue hue, const char* name, std::function<void()> pressed) {
    // The button has no parent; the layout it is added to parents it.
    auto* button = new qevkitui::VantorButton(kind);
    const QString text = qevkitui::qtext(title);
    button->setContent(new qevkitui::VantorLabel(text, icon, hue));
    // The accessible text equals the visible title.
    button->setAccessibleText(text);
    button->setObjectName(name);
    // An empty closure connects nothing. The button is the connection's context, so the connection
    // ends with it.
    if (pressed)
        QObject::connect(button, &QAbstractButton::clicked, button, [pressed = std::move(pressed)] { pressed(); });
    return button;
}

void retireTeamWidget(QWidget* widget) {
    if (!widget) return;
    // Hidden at once and detached from its parent, the widget is deleted only once control returns
    // to the event loop. A null widget is ignored.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

}  // namespace vantorel
