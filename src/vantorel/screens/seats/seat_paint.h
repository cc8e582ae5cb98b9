#pragma once
#include <QVector>
#include <QWidget>
#include <optional>
#include <string>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/design/font_style.h"

// Small drawing pieces the seat views share: a faded colour token, a
// rounded or capsule plate, a bar along an edge.
namespace vantorel::seats {

// A token at a share of its own opacity, for symbols drawn faded.
qevkit::ColorToken faded(qevkit::ColorToken token, double opacity);

// A plate behind other widgets: filled and/or edged, rounded or a capsule,
// the edge drawn inside the shape, solid or dashed.
struct PlateLook {
    std::optional<qevkit::ColorToken> fill;
    double fillOpacity = 1;
    std::optional<qevkit::ColorToken> border;
    double borderOpacity = 1;
    double borderWidth = 1;
    double radius = 0;
    bool capsule = false;
    QVector<qreal> dash;  // on, off... in points; empty is solid
};

class Plate : public QWidget {
public:
    explicit Plate(PlateLook look, QWidget* parent = nullptr);
    void setLook(PlateLook look);
    const PlateLook& look() const { return look_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PlateLook look_;
};

// A bar of fixed width as tall as its row; `outlineOnly` draws a dashed
// outline instead of a fill; a leading radius rounds its two left corners,
// for a bar along the edge of a rounded card.
class Bar : public QWidget {
public:
    Bar(qevkit::ColorToken color, double opacity, int width, QWidget* parent = nullptr);
    void setOutlineOnly(QVector<qreal> dash);
    void setLeadingRadius(double radius);
    qevkit::ColorToken color() const { return color_; }
    double opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qevkit::ColorToken color_;
    double opacity_;
    QVector<qreal> dash_;
    double leadingRadius_ = 0;
};

}  // namespace vantorel::seats
