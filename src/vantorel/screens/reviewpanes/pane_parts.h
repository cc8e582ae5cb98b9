#pragma once
#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "qevkit-ui/kit/dot.h"
#include "qevkit-ui/kit/middle_cut_text.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/design/font_style.h"

class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QFormLayout;
class QGroupBox;
class QVBoxLayout;

namespace qevkitui {
class KitText;
class VantorButton;
class VantorButtonKind;
}  // namespace qevkitui

namespace qevkit {
enum class VantorIcon;
enum class IconHue;
struct QevConfig;
}  // namespace qevkit

// Small drawing pieces the review console's panes share.
namespace vantorel::panes {

// The desktop's third text level: quieter than secondary.
extern const qevkit::ColorToken kTertiary;

QString q(const std::string& text);
// The localised text of `key` as UTF-8.
std::string localizedText(const char* key);

// A kit button whose label is an icon and a title; `action` runs on click.
qevkitui::VantorButton* labelButton(qevkitui::VantorButtonKind kind, const QString& title, qevkit::VantorIcon icon,
                                    qevkit::IconHue hue, const char* name, std::function<void()> action);
// The same titled by a key's text, with an indigo icon.
qevkitui::VantorButton* keyButton(qevkitui::VantorButtonKind kind, const char* key, qevkit::VantorIcon icon,
                                  const char* name, std::function<void()> action);
QCheckBox* toggleBox(const QString& title, const char* name);

// A kit text in one font and colour; `lines` 0 wraps freely.
qevkitui::KitText* text(const std::string& value, QFont font, std::optional<qevkit::ColorToken> color,
                        const char* name = nullptr, int lines = 1);
// 11-point secondary text that wraps ("note"), 10-point ("footnote").
qevkitui::KitText* note(const std::string& value, const char* name = nullptr);
qevkitui::KitText* footnote(const std::string& value, const char* name = nullptr);

// The colour of a tone name: "alert", "beacon", anything else signal.
qevkit::ColorToken toneColor(const std::string& tone);

using Dot = qevkitui::Dot;

using MiddleCutText = qevkitui::MiddleCutText;

// A grouped section of a settings form: a plain header (none when empty)
// above a framed column.
struct Section {
    QGroupBox* box;
    QVBoxLayout* column;
};
Section section(const std::string& header, const char* name = nullptr);

// A label on the left, its value on the right.
QWidget* labelledRow(const std::string& label, QWidget* value, const char* name = nullptr);

// A pane's edit: `change` applied to a copy of the configuration the pane
// holds; a copy that differs replaces it and goes to `publish`.
void editConfig(qevkit::QevConfig& held, const std::function<void(qevkit::QevConfig&)>& change,
                const std::function<void(qevkit::QevConfig)>& publish);

// Show a stored value without it counting as the user's edit: the control's
// signals stay quiet. A field keeps its text (and caret) when it already
// shows the value.
void showChecked(QCheckBox* box, bool on);
void showText(QLineEdit* field, const std::string& value);

}  // namespace vantorel::panes
