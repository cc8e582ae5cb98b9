#pragma once
#include <QWidget>

class QPainter;
class QVBoxLayout;

namespace qevkitui {

// The raised, rounded container of a screen section. It spans the full
// width of its column and keeps `padding` between its outline and the
// content; room for its soft shadow is kept around the outline.
class VantorCard : public QWidget {
    Q_OBJECT
public:
    VantorCard(double padding, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    double padding() const { return padding_; }
    // The rounded rectangle drawn, inside the shadow's room.
    QRectF outlineRect() const;
    // Draws the face (shadow, panel, border) around `outline` as each layer
    // stands; the widget draws a large card from a cached small one instead.
    static void paintFace(QPainter& painter, const QRectF& outline);

    static constexpr double radius = 14;
    // Room for the shadow (blur 6, 2 down).
    static constexpr QMargins shadowRoom{6, 4, 6, 8};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double padding_;
    QWidget* content_;
};

}  // namespace qevkitui
