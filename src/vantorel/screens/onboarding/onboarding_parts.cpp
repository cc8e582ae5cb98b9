/*
 * Holds the helpers the flow's frame and scenes share. They cover the palette, turning std::string
 * and localization keys into QString, styled text labels, icon note rows, and recursive layout
 * clearing. Text and notes are always built fresh, and clearLayout is how callers throw them away
 * before rebuilding.
 */
#include "vantorel/screens/onboarding/onboarding_parts.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QVBoxLayout>
#include <QWidget>

#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel::onboardingparts {

OnboardingStyle OnboardingStyle::flow() {
    using qevkit::IvuColor;
    return {IvuColor::canvas, IvuColor::card, IvuColor::cardRaised, IvuColor::line, qevkit::VantorColor::muted};
}

QString otext(const std::string& text) { return QString::fromStdString(text); }
QString okey(const char* key) { return otext(qevkit::L10n::shared().t(key)); }

qevkitui::KitText* onboardingText(const QString& text, double points, bool semibold,
                                  std::optional<qevkit::ColorToken> color, const char* name) {
    auto* label = new qevkitui::KitText(text);
    QFont font = label->font();
    font.setPointSizeF(points);
    // Semibold maps to DemiBold, and anything else to Normal.
    font.setWeight(semibold ? QFont::DemiBold : QFont::Normal);
    label->setFont(font);
    label->setMaxLines(0);
    // Color and object name are applied only when given, leaving the label's defaults otherwise.
    if (color) label->setColor(*color);
    if (name) label->setObjectName(name);
    return label;
}

QWidget* onboardingNote(const QString& text, bool emphasised, const char* name, qevkit::VantorIcon icon) {
    auto* note = new QWidget;
    if (name) note->setObjectName(name);
    // Fills its own background, so the note shows as a card against the page.
    note->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    row->addWidget(new qevkitui::VantorIconView(icon, qevkit::IconHue::indigo, 14), 0, Qt::AlignTop);
    row->addWidget(
        onboardingText(text, 12, emphasised, emphasised ? qevkit::VantorColor::ink : qevkit::VantorColor::muted), 1);
    return note;
}

void clearLayout(QLayout* layout) {
    // A row is a layout of its own: its widgets belong to the page, not to
    // the row, and would stay drawn under the new ones if left.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

}  // namespace vantorel::onboardingparts
