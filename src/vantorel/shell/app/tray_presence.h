#pragma once
#include <functional>
#include <memory>

#include <QObject>
#include <QPoint>

#include "vantorel/screens/menubar/menubar_popover.h"
#include "vantorel/screens/menubar/status_label_model.h"

class QSystemTrayIcon;
class QWidget;

namespace vantorel {

class AppState;

// The application's place in the desktop's tray, where one is: one symbol
// that says whether agents are active, colliding or partly unreadable, with
// the same words as its tooltip. Activating it opens the tray popup near
// the icon; its menu opens the main window or quits. A desktop with no tray
// host reaches the same popup from the main window's toolbar
// (`showPopover`), and closing the last window quits.
//
// When it first comes up it publishes the shared watch list and opens the
// main window once per process.
class TrayPresence : public QObject {
    Q_OBJECT
public:
    TrayPresence(AppState& state, MenubarPopover::Actions actions, std::function<void()> openMain,
                 std::function<void()> quit, QObject* parent = nullptr);
    ~TrayPresence() override;

    static bool available();
    bool isShown() const { return tray_ != nullptr; }
    const StatusLabelModel& label() const { return label_; }

    // The popup, made on first use.
    MenubarPopover& popover();
    // Opens the popup with its top-left corner near `at` (kept on screen).
    void showPopover(QPoint at);
    // The assistant was summoned: its window opens whether or not the popup
    // was ever opened.
    void assistantSummoned();

signals:
    void labelChanged();

private:
    void syncLabel();

    AppState& state_;
    MenubarPopover::Actions actions_;
    std::function<void()> openMain_;
    QSystemTrayIcon* tray_ = nullptr;
    std::unique_ptr<MenubarPopover> popover_;
    StatusLabelModel label_;
};

}  // namespace vantorel
