/*
 * Shows the localized "Copied" text, either inside a button by replacing its content with a
 * labelled icon and renaming it for assistive technologies, or as a tooltip under part of an
 * anchor widget.
 */
#include "qevkit-ui/kit/copied_mark.h"

#include <QToolTip>

#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"

namespace qevkitui {

void markCopied(VantorButton& button, qevkit::IconHue hue) {
    const QString copied = localized("qev.copy.copied");
    button.setContent(new VantorLabel(copied, qevkit::VantorIcon::selected, hue));
    button.setAccessibleName(copied);
}

void showCopiedBeside(QWidget& anchor, const QRect& part) {
    // An empty part falls back to the anchor's whole rectangle, so the tooltip appears at its
    // bottom-left corner.
    const QRect under = part.isEmpty() ? anchor.rect() : part;
    QToolTip::showText(anchor.mapToGlobal(under.bottomLeft()), localized("qev.copy.copied"), &anchor);
}

}  // namespace qevkitui
