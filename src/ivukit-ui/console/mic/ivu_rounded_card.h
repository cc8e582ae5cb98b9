#pragma once
#include <QBrush>
#include <QFrame>
#include <QPen>

namespace ivukitui {

// Fills `widget`'s rectangle as a rounded card and strokes it inside its edge.
void paintRoundedCard(QWidget& widget, double radius, const QBrush& fill, const QPen& stroke);

// A frame drawn as a rounded card: the console views' blocks and notices.
class IvuRoundedCard : public QFrame {
    Q_OBJECT
public:
    IvuRoundedCard(double radius, QBrush fill, QPen stroke, QWidget* parent = nullptr);
    void setStroke(QPen stroke);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
    QBrush fill_;
    QPen stroke_;
};

}  // namespace ivukitui
