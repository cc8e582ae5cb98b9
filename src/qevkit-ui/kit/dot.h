#pragma once
#include <QWidget>

#include "qevkit/foundation/design/color_token.h"

namespace qevkitui {

// A filled circle in a colour token, drawn in the appearance on show.
// Decorative: whatever holds it says what it means.
class Dot : public QWidget {
    Q_OBJECT
public:
    explicit Dot(qevkit::ColorToken color, int size = 8, QWidget* parent = nullptr);
    qevkit::ColorToken color() const { return color_; }
    void setColor(qevkit::ColorToken color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qevkit::ColorToken color_;
};

}  // namespace qevkitui
