#pragma once
#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

class QScrollArea;
class QHBoxLayout;

namespace qevkitui {

// A two-way binding to the selected identifier: the owner keeps the value.
struct SelectionBinding {
    std::function<QString()> get;
    std::function<void(const QString&)> set;
};

struct ChipItem {
    QString id;
    QString label;
};

// How a chip, or any control the user picks one of, is coloured, picked or
// not: in the active appearance, resolved each time it is drawn.
struct ChipColors {
    QColor text;
    QColor fill;
    QColor outline;
};
ChipColors chipColors(bool selected);

// One capsule chip of a VantorChipTabBar.
class VantorChip : public QAbstractButton {
    Q_OBJECT
public:
    VantorChip(const QString& barTitle, ChipItem item, QWidget* parent = nullptr);

    const ChipItem& item() const { return item_; }
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected);
    QColor textColor() const;
    QColor fillColor() const;
    QColor outlineColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The bar, not a click, decides what is selected.
    void nextCheckState() override {}

private:
    QFont chipFont() const;
    ChipItem item_;
};

// A sideways-scrolling row of chips working as a tab bar. Tapping a chip
// writes its identifier into the selection at once; the highlighted chip is
// the one whose identifier the selection holds (none when no chip matches).
class VantorChipTabBar : public QWidget {
    Q_OBJECT
public:
    VantorChipTabBar(const QString& title, std::vector<ChipItem> items, SelectionBinding selection,
                     QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    QList<VantorChip*> chips() const { return chips_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // Reads the selection again (after the owner changed it).
    void refresh();

signals:
    void selectionWritten(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    SelectionBinding selection_;
    QScrollArea* scroll_;
    QList<VantorChip*> chips_;
};

}  // namespace qevkitui
