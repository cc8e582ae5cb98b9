#pragma once
#include <QPushButton>

namespace vantorel {

// One segment of the popover's tab picker. It paints itself from the active
// appearance's tokens, so the chosen segment stands out in dark as in light
// (the platform style's checked button barely differs from the others on a
// dark panel).
class TabSegment : public QPushButton {
    Q_OBJECT
public:
    explicit TabSegment(const QString& label, QWidget* parent = nullptr);

    QColor textColor() const;
    QColor fillColor() const;
    QColor outlineColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vantorel
