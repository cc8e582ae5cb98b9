#pragma once
#include <QGraphicsEffect>

namespace ivukitui {

// A widget drawn faded, shifted sideways by a paint offset and scaled about
// its centre, or brightened, leaving its place in the layout alone: what a row's entrance
// or a pressed button changes each frame.
class IvuSlideFade : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit IvuSlideFade(QObject* parent = nullptr) : QGraphicsEffect(parent) {}

    double opacity() const { return opacity_; }
    double offset() const { return offset_; }
    double scale() const { return scale_; }
    void set(double opacity, double offset);
    void setScale(double scale);
    double lift() const { return lift_; }
    // Drawn this many points higher.
    void setLift(double lift);
    double brightness() const { return brightness_; }
    // Every colour channel raised by this share of full strength.
    void setBrightness(double brightness);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    double opacity_ = 1;
    double offset_ = 0;
    double scale_ = 1;
    double lift_ = 0;
    double brightness_ = 0;
};

}  // namespace ivukitui
