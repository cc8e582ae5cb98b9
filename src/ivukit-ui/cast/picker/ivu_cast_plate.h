#pragma once
#include <QWidget>

#include "qevkit/foundation/design/color_token.h"

class QGridLayout;

namespace ivukitui {

// A rounded fill with an outline behind the picker's cards, rows and chips,
// the colours taken in the active appearance each time it paints (a night
// surface passes tokens that are dark in both).
class IvuCastPlate : public QWidget {
    Q_OBJECT
public:
    struct Look {
        std::optional<qevkit::ColorToken> fill;
        std::optional<qevkit::ColorToken> border;
        double borderWidth = 1;
        double radius = 12;
    };
    explicit IvuCastPlate(Look look, QWidget* parent = nullptr);
    const Look& look() const { return look_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

// Children in as many columns of at least `minColumn` points as fit; with
// `allOrOne` either all side by side or one above the other. Zero
// `minColumn` takes each child's own width.
class IvuCastGrid : public QWidget {
    Q_OBJECT
public:
    IvuCastGrid(int minColumn, bool allOrOne, QWidget* parent = nullptr);
    // `ownWidth` stands for the child's own width where it has no good one.
    void addWidget(QWidget* child, int ownWidth = 0);
    int columns() const { return columns_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columnsFor(int width) const;
    void arrange(int columns);

    int minColumn_;
    bool allOrOne_;
    int columns_ = 0;
    QList<QWidget*> children_;
    QList<int> widths_;
    QGridLayout* grid_;
};

// The token's dark value in both appearances: the stage is always night.
qevkit::ColorToken darkOnly(const qevkit::ColorToken& token);

}  // namespace ivukitui
