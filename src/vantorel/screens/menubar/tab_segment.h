#pragma once
#include <QPushButton>

namespace vantorel {

// One segment of the popover's tab picker, coloured as the kit's chips are,
// so the chosen segment stands out in dark as in light (the platform style's
// checked button barely differs from the others on a dark panel).
class TabSegment : public QPushButton {
    Q_OBJECT
public:
    explicit TabSegment(const QString& label, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vantorel
