#pragma once
#include <QString>

#include "qevkit/foundation/design/color_token.h"

class QWidget;
class QVBoxLayout;

namespace qevkitui {
class KitText;
}

namespace vantorel::onboardingparts {

// The flow's small pieces, shared by the frame, the scenes and the card.
QString otext(const std::string& text);
QString okey(const char* key);
qevkitui::KitText* onboardingText(const QString& text, double points, bool semibold,
                                  std::optional<qevkit::ColorToken> color, const char* name = nullptr);
// An information note: a line of text on a card, emphasised or not.
QWidget* onboardingNote(const QString& text, bool emphasised, const char* name = nullptr);
void clearLayout(QVBoxLayout* layout);

}  // namespace vantorel::onboardingparts
