/*
 * Checks that flatWash(base, wash) gives one colour whose plain fill equals, pixel for pixel,
 * painting the wash over the base. This is checked in both premultiplied and RGB32 formats, over
 * several bases and washes.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "qevkit-ui/kit/flat_wash.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit/foundation/design/theme.h"

namespace qevkitui {
namespace {

// A window-sized page filled with `base` and then washed, in the formats a
// window's backing store takes.
QImage washedPage(QImage::Format format, const QColor& base, const QColor& wash) {
    // The reference is a window-sized 1203×801 page filled with the base, with QPainter painting
    // the wash over it.
    QImage page(1203, 801, format);
    page.fill(base);
    QPainter painter(&page);
    painter.fillRect(page.rect(), wash);
    return page;
}

TEST(FlatWashTest, FillsTheSamePixelsAsTheWashOverItsBase) {
    const QColor bases[] = {QColor(30, 31, 34), QColor(246, 246, 247), QColor(0, 0, 0), QColor(255, 255, 255),
                            QColor(17, 200, 93)};
    // The washes include alpha 1, alpha 254, a float-built colour, and the panel token at 25% in
    // each appearance.
    QList<QColor> washes = {QColor(255, 255, 255, 64), QColor(0, 0, 0, 1), QColor(12, 80, 250, 254),
                            QColor::fromRgbF(0.3f, 0.6f, 0.9f, 0.25f)};
    for (const auto appearance : {qevkit::Appearance::light, qevkit::Appearance::dark})
        washes << tokenColor(qevkit::Theme::vantorPanel, appearance, 0.25);
    for (const auto format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
        for (const QColor& base : bases)
            for (const QColor& wash : washes) {
                SCOPED_TRACE(base.name(QColor::HexArgb).toStdString() + " " + wash.name(QColor::HexArgb).toStdString());
                QImage flat(1203, 801, format);
                flat.fill(flatWash(base, wash));
                // Whole images compare exactly, so a single channel off by one fails the case.
                EXPECT_EQ(flat, washedPage(format, base, wash));
            }
}

}  // namespace
}  // namespace qevkitui
