#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_color.h"

// Runs a test in one appearance and puts the desktop's back afterwards.
class KitTest : public ::testing::Test {
protected:
    void useAppearance(qevkit::Appearance appearance) { qevkitui::ActiveAppearance::shared().setForced(appearance); }
    void SetUp() override {
        useAppearance(qevkit::Appearance::dark);
        qevkitui::ActiveAppearance::shared().setReduceMotion(false);
    }
    void TearDown() override {
        qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
        qevkitui::ActiveAppearance::shared().setReduceMotion(false);
    }

    // The widget and its children alone, over transparency. A child is
    // drawn through its parent, as a window draws it, so that its own
    // graphics effect (a disabled button's opacity) applies.
    static QImage render(QWidget& widget) {
        widget.ensurePolished();
        if (widget.size().isEmpty()) widget.adjustSize();
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        if (QWidget* parent = widget.parentWidget()) {
            // The first render of a window that was never shown settles its
            // children (pending moves and resizes); draw from the second.
            QImage settle(1, 1, QImage::Format_ARGB32_Premultiplied);
            widget.window()->render(&settle, QPoint(), QRegion(0, 0, 1, 1), QWidget::DrawChildren);
            parent->render(&image, QPoint(), QRegion(widget.geometry()), QWidget::DrawChildren);
        } else
            widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.convertToFormat(QImage::Format_ARGB32);
    }

    // Distance of two colours, channel by channel, ignoring alpha.
    static int distance(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }

    // `color` at `opacity` over `below`, as a painter blends it.
    static QColor over(QColor color, double opacity, QColor below) {
        const double a = color.alphaF() * opacity;
        return QColor::fromRgbF(static_cast<float>(color.redF() * a + below.redF() * (1 - a)),
                                static_cast<float>(color.greenF() * a + below.greenF() * (1 - a)),
                                static_cast<float>(color.blueF() * a + below.blueF() * (1 - a)));
    }
};
