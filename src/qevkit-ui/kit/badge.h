#pragma once
#include <QLabel>

#include "qevkit/foundation/design/color_token.h"

namespace qevkitui {

// A small upper-case capsule tinted with one colour. It keeps its full width
// beside flexible text: its text never wraps, shrinks or gets cut.
class Badge : public QLabel {
    Q_OBJECT
public:
    Badge(const QString& text, qevkit::ColorToken color, QWidget* parent = nullptr);

    // The text as drawn (upper case).
    QString shownText() const;
    qevkit::ColorToken color() const { return color_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qevkit::ColorToken color_;
};

}  // namespace qevkitui
