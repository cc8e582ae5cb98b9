/*
 * Factories for the small pieces the settings tabs are built from: wrapped texts, sections, rows,
 * toggles, buttons, fields and dividers. Most return a new widget with no parent, to be owned by
 * the layout it is added to; column instead installs a layout on the given owner. text is the base
 * that row, overline and labelled build on, so a change to its size policy reaches all of them.
 */
#include "vantorel/screens/settings/tab_blocks.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/settings/settings_rows.h"

namespace vantorel::SettingsBlocks {

using qevkit::Theme;

qevkitui::KitText* text(const QString& value, const qevkit::FontStyle& font, qevkit::ColorToken color, const char* name,
                        int maxLines) {
    auto* label = new qevkitui::KitText(value);
    label->setFont(qevkitui::kitFont(font));
    label->setColor(color);
    label->setMaxLines(maxLines);
    // A null or empty name leaves the object name unset, which is why callers pass "" for texts
    // that tests need not find.
    if (name && *name) label->setObjectName(name);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width is enabled only for texts that may wrap, meaning any maxLines other than 1.
    // This lets layouts give a wrapping label the height its current width needs.
    policy.setHeightForWidth(maxLines != 1);
    label->setSizePolicy(policy);
    return label;
}

QWidget* section(const QString& title, QWidget* content, const char* cardName) {
    QWidget* block = settingsui::section(title.toStdString(), content);
    // The record card is the block's second item, after the overline.
    if (cardName && *cardName) block->layout()->itemAt(1)->widget()->setObjectName(cardName);
    return block;
}

QVBoxLayout* column(QWidget* owner, int spacing) { return settingsui::column(owner, spacing); }

QWidget* row(const QString& title, const QString& detail, QWidget* control) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* words = new QWidget;
    auto* stack = column(words, 2);
    // The title is held to one line at 13-point semibold. The detail wraps without a line limit
    // and is left out entirely when it is empty.
    stack->addWidget(
        text(title, {13, qevkit::FontWeight::semibold, qevkit::FontDesign::standard}, Theme::vantorInk, "", 1));
    if (!detail.isEmpty()) stack->addWidget(text(detail, Theme::body, Theme::vantorMuted));
    // Stretch 1 gives the words all the spare width, which pushes the control to the trailing
    // edge. Both are top-aligned, so a tall detail does not pull the control down to its centre.
    layout->addWidget(words, 1, Qt::AlignTop);
    layout->addWidget(control, 0, Qt::AlignTop | Qt::AlignRight);
    return line;
}

QCheckBox* toggle(const QString& title, const char* name, bool on) {
    auto* box = new QCheckBox;
    box->setObjectName(name);
    // The box shows no text of its own, so the title reaches the user only through the accessible
    // name.
    box->setAccessibleName(title);
    box->setChecked(on);
    return box;
}

qevkitui::VantorButton* button(const QString& title, const char* name, bool primary) {
    auto* made = primary ? new qevkitui::VantorButton(qevkitui::VantorPrimaryButtonStyle{}, title)
                         : new qevkitui::VantorButton(qevkitui::VantorQuietButtonStyle{}, title);
    made->setObjectName(name);
    made->setAccessibleName(title);
    // A fixed policy keeps the button at its size hint instead of letting it stretch across a row.
    made->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return made;
}

void retitle(qevkitui::VantorButton* made, const QString& title) {
    // Only a button whose content is a KitText gets its visible label changed. The accessible text
    // and name are updated in every case.
    if (auto* label = qobject_cast<qevkitui::KitText*>(made->content())) label->setText(title);
    made->setAccessibleText(title);
    made->setAccessibleName(title);
}

QWidget* leadingColumn(QWidget* column, int width) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The column takes all the row's width up to its cap, and the zero-stretch spacer takes
    // whatever is left. For example, width 560 in a 900-wide row leaves 340 to the spacer.
    column->setMaximumWidth(width);
    layout->addWidget(column, 1, Qt::AlignTop);
    layout->addStretch(0);
    return row;
}

qevkitui::KitText* overline(const QString& value) {
    auto* label = text(value, Theme::overline, Theme::vantorMuted, "", 1);
    label->setTracking(0.6);
    return label;
}

QLineEdit* monoField(const std::string& value, const QString& placeholder, const char* name) {
    auto* field = new QLineEdit(QString::fromStdString(value));
    field->setPlaceholderText(placeholder);
    field->setFont(qevkitui::kitFont(Theme::mono));
    field->setObjectName(name);
    return field;
}

QWidget* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    QColor color = palette.color(QPalette::WindowText);
    // Fades only the palette's own WindowText colour to 35 % alpha, so the line follows the
    // current theme's colour.
    color.setAlphaF(0.35);
    palette.setColor(QPalette::WindowText, color);
    line->setPalette(palette);
    return line;
}

QWidget* labelled(const QString& label, QWidget* field) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The label stays on one line at its natural width, and stretch 1 gives the field the rest of
    // the row.
    layout->addWidget(text(label, Theme::bodyDesktop, Theme::vantorMuted, "", 1));
    layout->addWidget(field, 1);
    return line;
}

}  // namespace vantorel::SettingsBlocks
