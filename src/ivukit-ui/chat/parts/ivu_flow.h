#pragma once
#include <QLayout>
#include <QList>

namespace ivukitui {

// Items wrapped into centred rows, each item centred in its row's height;
// `spacing` between items and between rows. Heights follow the width.
class IvuFlow : public QLayout {
public:
    explicit IvuFlow(QWidget* parent = nullptr, int spacing = 6);
    ~IvuFlow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    QList<QLayoutItem*> items_;
};

}  // namespace ivukitui
