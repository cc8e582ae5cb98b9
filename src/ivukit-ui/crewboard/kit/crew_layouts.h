#pragma once
#include <QLayout>
#include <QList>

#include "ivukit/crewboard/kit/crew_layout_math.h"

namespace ivukitui {

// A layout that keeps its items in a list it owns; the two below place them.
class CrewItemLayout : public QLayout {
public:
    explicit CrewItemLayout(QWidget* parent);
    ~CrewItemLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(items_.size()); }
    bool hasHeightForWidth() const override { return true; }

protected:
    QList<QLayoutItem*> items_;
};

// Items left to right at their ideal size, breaking lines where the width
// runs out; never shrinks or stretches an item. Height follows width.
class CrewWrap : public CrewItemLayout {
public:
    explicit CrewWrap(double spacing, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    std::vector<ivukit::CrewItemSize> sizes() const;
    double gap_;
};

// The seat cards of one department in equal columns at least `minimum`
// wide; each row as tall as its tallest card, every card of a row offered
// that height.
class CrewSeatGrid : public CrewItemLayout {
public:
    CrewSeatGrid(double minimum, double spacing, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    const ivukit::CrewSeatGridMath& math() const { return math_; }
    // The columns and row heights at a width.
    struct Rows {
        ivukit::CrewSeatGridMath::Columns columns;
        std::vector<double> heights;
    };
    Rows rows(double width) const;

private:
    ivukit::CrewSeatGridMath math_;
};

}  // namespace ivukitui
