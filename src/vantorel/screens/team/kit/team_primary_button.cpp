/*
 * The button keeps its action and busy flag. apply rebuilds its whole face from primaryButtonFace
 * whenever either changes. Clicks pass the current action to perform_.
 */
#include "vantorel/screens/team/kit/team_primary_button.h"

#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/vantor_label.h"

namespace vantorel {

TeamPrimaryButton::TeamPrimaryButton(TeamPrimaryAction action, bool busy, Perform perform, QWidget* parent)
    : qevkitui::VantorButton(qevkitui::VantorPrimaryButtonStyle{}, parent),
      action_(action),
      busy_(busy),
      perform_(std::move(perform)) {
    apply();
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A click arriving while busy, or with no perform closure, is dropped, besides the
        // disabled state.
        if (busy_ || !perform_) return;
        perform_(action_);
    });
}

void TeamPrimaryButton::setState(TeamPrimaryAction action, bool busy) {
    // An unchanged state returns before apply, so the label is not rebuilt.
    if (action == action_ && busy == busy_) return;
    action_ = action;
    busy_ = busy;
    apply();
}

void TeamPrimaryButton::apply() {
    face_ = primaryButtonFace(action_, busy_);
    const QString title = qevkitui::qtext(face_.title);
    // A new label is built on each apply, carrying the face's title and icon in violet.
    setContent(new qevkitui::VantorLabel(title, face_.icon, qevkit::IconHue::violet));
    setAccessibleText(title);
    setToolTip(qevkitui::qtext(face_.help));
    setObjectName(qevkitui::qtext(face_.objectName));
    setEnabled(face_.enabled);
    // The title's width changes, for example to the busy text, so the layout is asked to size the
    // button again.
    updateGeometry();
}

}  // namespace vantorel
