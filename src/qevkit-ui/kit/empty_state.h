#pragma once
#include <functional>
#include <optional>

#include <QWidget>

class QPushButton;

namespace qevkitui {

class KitText;
class VantorButton;

struct EmptyStateContent {
    QString icon;  // symbol name
    QString title;
    QString bodyText;
    std::optional<QString> cta;
    std::function<void()> action;
    std::optional<QString> secondaryCta;
    std::function<void()> secondaryAction;
    std::optional<QString> accessibilityId;  // "empty-state" when absent
};

// Two buttons side by side, 10 apart, when they fit the width given; else
// stacked, the first on top, 8 apart.
class FitRow : public QWidget {
    Q_OBJECT
public:
    explicit FitRow(QList<QWidget*> items, QWidget* parent = nullptr);
    bool isHorizontal() const { return horizontal_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int idealWidth() const;
    void arrange(int width);

    QList<QWidget*> items_;
    bool horizontal_ = true;
};

// What a list, pane or screen shows when it has nothing to show: a round
// icon, a title, an explanation and up to two buttons.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    explicit EmptyState(EmptyStateContent content, QWidget* parent = nullptr);

    KitText* titleView() const { return title_; }
    KitText* bodyView() const { return body_; }
    VantorButton* mainButton() const { return main_; }
    QPushButton* secondButton() const { return second_; }
    FitRow* buttonRow() const { return buttons_; }

private:
    KitText* title_;
    KitText* body_;
    VantorButton* main_ = nullptr;
    QPushButton* second_ = nullptr;
    FitRow* buttons_ = nullptr;
};

}  // namespace qevkitui
