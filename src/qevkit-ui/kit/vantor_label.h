#pragma once
#include <QWidget>

#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/foundation/design/vantor_icon.h"

namespace qevkitui {

class KitText;
class VantorIconView;

// An icon and a one-line title, 6 points apart. It sets no font or colour
// of its own, so inside a kit button the button's apply; the title is shown
// as given.
class VantorLabel : public QWidget {
    Q_OBJECT
public:
    VantorLabel(const QString& title, qevkit::VantorIcon icon, qevkit::IconHue hue, QWidget* parent = nullptr);

    QString title() const;
    VantorIconView* iconView() const { return icon_; }
    KitText* titleText() const { return title_; }

private:
    VantorIconView* icon_;
    KitText* title_;
};

}  // namespace qevkitui
