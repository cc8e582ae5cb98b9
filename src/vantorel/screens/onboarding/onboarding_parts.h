#pragma once
#include <QString>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/design/vantor_icon.h"

class QWidget;
class QLayout;

namespace qevkitui {
class KitText;
}

namespace vantorel::onboardingparts {

// The flow's colours: the assistant's surfaces under the kit's text colours.
struct OnboardingStyle {
    qevkit::ColorToken canvas;
    qevkit::ColorToken card;
    qevkit::ColorToken raised;
    qevkit::ColorToken line;
    qevkit::ColorToken muted;
    static OnboardingStyle flow();
};

// The flow's small pieces, shared by the frame, the scenes and the card.
QString otext(const std::string& text);
QString okey(const char* key);
qevkitui::KitText* onboardingText(const QString& text, double points, bool semibold,
                                  std::optional<qevkit::ColorToken> color, const char* name = nullptr);
// An information note: a line of text on a card, emphasised or not.
QWidget* onboardingNote(const QString& text, bool emphasised, const char* name = nullptr,
                        qevkit::VantorIcon icon = qevkit::VantorIcon::info);
// Empties the layout and every row in it, deleting their widgets.
void clearLayout(QLayout* layout);

}  // namespace vantorel::onboardingparts
