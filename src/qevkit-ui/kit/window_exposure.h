#pragma once
#include <functional>

#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;

namespace qevkitui {

// Tells its owner, on the next turn of the event loop, whenever the window
// the owner sits in is exposed or covered: widgets get no event of their own
// for it. `follow()` moves the watch to the owner's current window.
class WindowExposure : public QObject {
public:
    WindowExposure(QWidget* owner, std::function<void()> changed);
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* owner_;
    std::function<void()> changed_;
    QPointer<QWindow> watched_;
};

}  // namespace qevkitui
