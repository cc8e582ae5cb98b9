#pragma once
#include <functional>

#include <QObject>

class QSystemTrayIcon;

namespace vantorel {

// The application's place in the desktop's tray, where one is: a click
// brings the main window back; its menu opens the window or quits. Without a
// tray host there is none, and closing the last window quits.
class TrayPresence : public QObject {
    Q_OBJECT
public:
    TrayPresence(std::function<void()> openMain, std::function<void()> quit, QObject* parent = nullptr);
    static bool available();
    bool isShown() const { return tray_ != nullptr; }

private:
    QSystemTrayIcon* tray_ = nullptr;
};

}  // namespace vantorel
