#pragma once
#include <functional>

#include <QWidget>

namespace qevkitui {

// Two versions of one row: the wide one is shown when its ideal width fits
// the width the bar is given, else the compact one. There is no breakpoint:
// the choice is made again whenever the bar's width changes.
class VantorAdaptiveActionBar : public QWidget {
    Q_OBJECT
public:
    VantorAdaptiveActionBar(const std::function<QWidget*()>& wide, const std::function<QWidget*()>& compact,
                            QWidget* parent = nullptr);

    QWidget* wideView() const { return wide_; }
    QWidget* compactView() const { return compact_; }
    bool showsWide() const { return showsWide_; }
    // The version shown at `width`.
    bool fitsWide(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose(int width);

    QWidget* wide_;
    QWidget* compact_;
    bool showsWide_ = true;
};

}  // namespace qevkitui
