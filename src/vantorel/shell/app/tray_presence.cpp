#include "vantorel/shell/app/tray_presence.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

bool TrayPresence::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

TrayPresence::TrayPresence(std::function<void()> openMain, std::function<void()> quit, QObject* parent)
    : QObject(parent) {
    if (!available()) return;
    tray_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
    tray_->setToolTip("Vantorel");
    auto* menu = new QMenu;
    connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
    QAction* open = menu->addAction(QString::fromStdString(qevkit::L10n::shared().t("vl.window.openMain")));
    connect(open, &QAction::triggered, this, [openMain] { openMain(); });
    menu->addSeparator();
    QAction* leave = menu->addAction(QString::fromStdString(qevkit::L10n::shared().t("vl.window.quit")));
    connect(leave, &QAction::triggered, this, [quit] { quit(); });
    tray_->setContextMenu(menu);
    connect(tray_, &QSystemTrayIcon::activated, this, [openMain](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) openMain();
    });
    tray_->show();
}

}  // namespace vantorel
