#pragma once
#include <functional>

#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/foundation/design/vantor_icon.h"

class QVariantAnimation;

namespace qevkitui {

class VantorIconView;

// A round icon-only button. `label` is its tooltip and its accessible name;
// while spinning, its icon turns once every 0.8 s unless the desktop asks
// for less motion.
class VantorIconButton : public VantorButton {
    Q_OBJECT
public:
    VantorIconButton(const QString& label, qevkit::VantorIcon icon, qevkit::IconHue hue, bool spinning,
                     std::function<void()> action, QWidget* parent = nullptr);

    void setSpinning(bool spinning);
    bool isSpinning() const { return spinning_; }
    // Whether the icon is turning now.
    bool isTurning() const;
    VantorIconView* iconView() const { return icon_; }

private:
    void updateSpin();

    VantorIconView* icon_;
    QVariantAnimation* spin_;
    bool spinning_ = false;
};

}  // namespace qevkitui
