#pragma once
#include <QFont>
#include <QString>

#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/color_token.h"

namespace vantorel {

// A wrapping text of the bylaw's screens: its font, colour and line cap
// (0: as many lines as it needs).
inline qevkitui::KitText* bylawText(const QString& text, const QFont& font, qevkit::ColorToken color,
                                    int maxLines = 0) {
    auto* label = new qevkitui::KitText(text);
    label->setFont(font);
    label->setColor(color);
    label->setMaxLines(maxLines);
    return label;
}

}  // namespace vantorel
