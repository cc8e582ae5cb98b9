#pragma once
#include <functional>
#include <string>

#include <QFont>
#include <QString>

#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/design/font_style.h"
#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/foundation/design/vantor_icon.h"

class QWidget;

namespace qevkitui {
class KitText;
}

namespace vantorel {

// The two small makers every team lens draws with.

// A kit text in a theme font and colour; `maxLines` 0 wraps without limit.
qevkitui::KitText* teamText(const std::string& text, const qevkit::FontStyle& font, qevkit::ColorToken color,
                            const char* name = "", int maxLines = 0);
qevkitui::KitText* teamText(const std::string& text, const QFont& font, qevkit::ColorToken color, const char* name = "",
                            int maxLines = 0);

// A kit button of `kind` labelled with an icon and a title, named `name`,
// calling `pressed` when clicked.
qevkitui::VantorButton* teamButton(qevkitui::VantorButtonKind kind, const std::string& title, qevkit::VantorIcon icon,
                                   qevkit::IconHue hue, const char* name, std::function<void()> pressed = {});

// Takes a replaced part out of its parent at once (so a search of the
// parent no longer finds it) and deletes it on the next turn of the event
// loop, as a button inside it may still be delivering its click.
void retireTeamWidget(QWidget* widget);

}  // namespace vantorel
