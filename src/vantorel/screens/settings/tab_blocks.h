#pragma once
#include <QString>
#include <QWidget>
#include <string>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/design/font_style.h"

class QCheckBox;
class QLineEdit;
class QVBoxLayout;

namespace qevkitui {
class KitText;
class VantorButton;
}  // namespace qevkitui

namespace vantorel::SettingsBlocks {

// A wrapping text in a design-kit font and colour; `maxLines` 0: as many as needed.
qevkitui::KitText* text(const QString& value, const qevkit::FontStyle& font, qevkit::ColorToken color,
                        const char* name = "", int maxLines = 0);
// A section: the overline above a record card with 16 points of inset, 10 apart.
QWidget* section(const QString& title, QWidget* content, const char* cardName = "");
// A column of rows `spacing` apart inside `owner`.
QVBoxLayout* column(QWidget* owner, int spacing);
// Title over detail on the leading side, the control on the trailing side.
QWidget* row(const QString& title, const QString& detail, QWidget* control);
// A switch without a label of its own, named, with the title as its accessible name.
QCheckBox* toggle(const QString& title, const char* name, bool on);
// A small button of the settings window: primary (no accent) or quiet.
qevkitui::VantorButton* button(const QString& title, const char* name, bool primary = false);
// Changes a button made by `button` to a new title.
void retitle(qevkitui::VantorButton* made, const QString& title);
// `column` at most `width` wide at the leading edge of a full-width row, so
// its wrapped lines are measured at the width they are drawn at.
QWidget* leadingColumn(QWidget* column, int width);
// A card's inner heading: the overline font, tracked 0.6, muted.
qevkitui::KitText* overline(const QString& text);
// A rounded text field in the monospaced font.
QLineEdit* monoField(const std::string& value, const QString& placeholder, const char* name);
// A thin divider at 35 % opacity.
QWidget* divider();
// A label, then the field, in one row.
QWidget* labelled(const QString& label, QWidget* field);

}  // namespace vantorel::SettingsBlocks
