#pragma once
#include <array>

#include <QWidget>

namespace ivukitui {

// The microphone's five-bar level meter: the middle bar rises first and the
// outer ones follow. Drawn in the widget's foreground colour.
class IvuLevelBars final : public QWidget {
    Q_OBJECT
public:
    explicit IvuLevelBars(QWidget* parent = nullptr);

    // Each bar's height in points for a level from 0 to 1 (outside it is
    // clamped by the formula's own floor and ceiling).
    static std::array<double, 5> heights(double level);

    double level() const { return level_; }
    void setLevel(double level);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double level_ = 0;
};

}  // namespace ivukitui
