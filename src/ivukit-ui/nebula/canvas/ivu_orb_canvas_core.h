#pragma once
#include <QImage>
#include <QWidget>

#include "qevkit/foundation/design/color_tokens.h"

namespace ivukitui {

// An orb core drawn with QPainter, without the GPU: a dark disc lit from the
// upper left, four soft plasma blobs drifting and swelling, a shade over the
// lower part and a blurred highlight at the top, clipped to the circle.
class IvuOrbCanvasCore : public QWidget {
    Q_OBJECT
public:
    explicit IvuOrbCanvasCore(double size = 90, double t = 0,
                              const qevkit::IvuPlasma::PlasmaSet& plasma = qevkit::IvuPlasma::ivu, double level = 0,
                              QWidget* parent = nullptr);

    void setTime(double t);
    void setLevel(double level);
    double time() const { return t_; }
    double level() const { return level_; }
    double coreSize() const { return size_; }
    QSize sizeHint() const override;

    // The whole core in a `width` by `height` pixel image (the shorter side
    // is the disc's diameter), transparent outside the disc; the night
    // colour of `appearance` darkens it.
    static QImage render(int width, int height, double t, const qevkit::IvuPlasma::PlasmaSet& plasma, double level,
                         qevkit::Appearance appearance);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double size_;
    double t_;
    qevkit::IvuPlasma::PlasmaSet plasma_;
    double level_;
};

}  // namespace ivukitui
