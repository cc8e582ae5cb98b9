#pragma once
#include <functional>

#include <QKeySequence>
#include <QObject>

class QAction;
class QWidget;

namespace vantorel {

// Shift+Ctrl+M in every window of the application: the microphone's button,
// as the consent question names it. One action, added to each top-level
// window as it shows (menus and tool tips aside), answering wherever the
// application has the keyboard; it is not a desktop-wide hot key.
class IvuMicShortcut final : public QObject {
    Q_OBJECT
public:
    explicit IvuMicShortcut(std::function<void()> toggle, QObject* parent = nullptr);
    ~IvuMicShortcut() override;

    static QKeySequence keys() { return QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_M); }
    QAction* action() const { return action_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void adopt(QWidget* window);

    std::function<void()> toggle_;
    QAction* action_;
};

}  // namespace vantorel
