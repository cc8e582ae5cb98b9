#pragma once
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/vantor_icon.h"
#include "qevkit/foundation/design/vantor_icon_tone.h"

namespace qevkitui {

// An icon of the kit's set in its own tone, unless an enclosing kit button
// imposes one.
class VantorIconView : public SymbolView {
    Q_OBJECT
public:
    VantorIconView(qevkit::VantorIcon icon, qevkit::IconHue hue, double size, QWidget* parent = nullptr);
    VantorIconView(qevkit::VantorIcon icon, qevkit::VantorIconTone tone, double size, QWidget* parent = nullptr);

    qevkit::VantorIcon icon() const { return icon_; }
    qevkit::VantorIconTone tone() const { return tone_; }
    // The imposed tone when an ancestor sets one, else the icon's own.
    qevkit::VantorIconTone effectiveTone() const;
    QColor glyphColor() const override;

private:
    qevkit::VantorIcon icon_;
    qevkit::VantorIconTone tone_;
};

}  // namespace qevkitui
