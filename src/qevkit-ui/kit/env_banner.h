#pragma once
#include <functional>

#include <QWidget>

namespace qevkitui {

class VantorAdaptiveActionBar;

// The amber banner along the top of the main window that reports a problem
// with the environment and, when given a handler, offers to fix it in
// Settings: a "Fix in Settings" button where the window is wide enough, a
// gear button with that tooltip where it is not.
class EnvBanner : public QWidget {
    Q_OBJECT
public:
    EnvBanner(const QString& message, std::function<void()> onSettings = {}, QWidget* parent = nullptr);

    VantorAdaptiveActionBar* bar() const { return bar_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VantorAdaptiveActionBar* bar_;
};

}  // namespace qevkitui
