/*
 * Holds the small widget builders and edit helpers the review panes share. The builders create
 * widgets without a parent and return them for the caller to place in a layout, which then takes
 * ownership. editConfig is the path a pane's user edits take to its publish callback, and
 * showChecked and showText put stored values back into controls without firing their change
 * signals.
 */
#include "vantorel/screens/reviewpanes/pane_parts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/review/config/qev_config.h"

namespace vantorel::panes {

using qevkit::ColorToken;
using qevkit::Theme;

const ColorToken kTertiary = qevkit::SystemColor::tertiaryLabel;

QString q(const std::string& text) { return QString::fromStdString(text); }

std::string localizedText(const char* key) { return qevkitui::localized(key).toStdString(); }

qevkitui::VantorButton* labelButton(qevkitui::VantorButtonKind kind, const QString& title, qevkit::VantorIcon icon,
                                    qevkit::IconHue hue, const char* name, std::function<void()> action) {
    auto* b = new qevkitui::VantorButton(kind);
    b->setContent(new qevkitui::VantorLabel(title, icon, hue));
    b->setAccessibleName(title);
    if (name) b->setObjectName(name);
    // The button is the connection's context, so the slot is dropped with it; an empty action is
    // skipped, so a pane may pass an unset callback.
    QObject::connect(b, &QAbstractButton::clicked, b, [action = std::move(action)] {
        if (action) action();
    });
    return b;
}

qevkitui::VantorButton* keyButton(qevkitui::VantorButtonKind kind, const char* key, qevkit::VantorIcon icon,
                                  const char* name, std::function<void()> action) {
    return labelButton(kind, qevkitui::localized(key), icon, qevkit::IconHue::indigo, name, std::move(action));
}

QCheckBox* toggleBox(const QString& title, const char* name) {
    auto* box = new QCheckBox(title);
    box->setObjectName(name);
    return box;
}

qevkitui::KitText* text(const std::string& value, QFont font, std::optional<ColorToken> color, const char* name,
                        int lines) {
    auto* label = new qevkitui::KitText(q(value));
    if (name) label->setObjectName(name);
    label->setFont(font);
    label->setColor(color);
    label->setMaxLines(lines);
    return label;
}

qevkitui::KitText* note(const std::string& value, const char* name) {
    return text(value, qevkitui::kitFont(11), qevkit::SystemColor::secondaryLabel, name, 0);
}

qevkitui::KitText* footnote(const std::string& value, const char* name) {
    return text(value, qevkitui::kitFont(10), qevkit::SystemColor::secondaryLabel, name, 0);
}

// The match is exact and case-sensitive: any other name, e.g. "Alert" with a capital, falls back
// to signal.
ColorToken toneColor(const std::string& tone) {
    if (tone == "alert") return Theme::alert;
    if (tone == "beacon") return Theme::beacon;
    return Theme::signal;
}

Section section(const std::string& header, const char* name) {
    auto* box = new QGroupBox(q(header));
    if (name) box->setObjectName(name);
    box->setFlat(false);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(8);
    return {box, column};
}

QWidget* labelledRow(const std::string& label, QWidget* value, const char* name) {
    auto* row = new QWidget;
    if (name) row->setObjectName(name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // The label part is named "label" so it can be found inside a row that carries its own name.
    line->addWidget(text(label, qevkitui::kitFont(12), qevkit::SystemColor::label, "label"));
    // The stretch pushes the value to the right edge whatever the label's width.
    line->addStretch(1);
    line->addWidget(value);
    row->setAccessibleName(q(label));
    return row;
}

void editConfig(qevkit::QevConfig& held, const std::function<void(qevkit::QevConfig&)>& change,
                const std::function<void(qevkit::QevConfig)>& publish) {
    // The change works on a copy so held is never left half-edited; == then decides whether
    // anything changed, e.g. ticking a box to the state it already holds publishes nothing.
    qevkit::QevConfig copy = held;
    change(copy);
    if (copy == held) return;
    held = copy;
    // With an empty publish, held is still updated and nothing is sent.
    if (publish) publish(std::move(copy));
}

void showChecked(QCheckBox* box, bool on) {
    // The blocker silences toggled for this set, so showing the stored state is not read as the
    // user's edit.
    QSignalBlocker block(box);
    box->setChecked(on);
}

void showText(QLineEdit* field, const std::string& value) {
    // An equal text returns before setText, which would otherwise reset the caret while the user
    // is typing.
    if (field->text() == q(value)) return;
    QSignalBlocker block(field);
    field->setText(q(value));
}

}  // namespace vantorel::panes
