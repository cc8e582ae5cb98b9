#pragma once
#include <QColor>

namespace qevkitui {

// The opaque colour a translucent `wash` leaves over an opaque `base`,
// exactly as the raster painter blends it: filling it gives the same pixels
// as filling the base and then the wash, in one pass and without blending.
QColor flatWash(const QColor& base, const QColor& wash);

// `flatWash` kept for the last pair of colours asked.
class FlatWash {
public:
    QColor over(const QColor& base, const QColor& wash);

private:
    QColor base_;
    QColor wash_;
    QColor flat_;
};

}  // namespace qevkitui
