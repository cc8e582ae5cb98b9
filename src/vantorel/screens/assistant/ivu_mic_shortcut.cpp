/*
 * Gives the application one shortcut action that calls the toggle and attaches it to each
 * top-level window: those present at construction and each later one as it shows. Because the
 * action uses the application shortcut context, it answers whichever attached window is active.
 */
#include "vantorel/screens/assistant/ivu_mic_shortcut.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace vantorel {

IvuMicShortcut::IvuMicShortcut(std::function<void()> toggle, QObject* parent)
    : QObject(parent), toggle_(std::move(toggle)), action_(new QAction(this)) {
    action_->setObjectName("ivu-mic-shortcut");
    action_->setShortcut(keys());
    action_->setShortcutContext(Qt::ApplicationShortcut);
    connect(action_, &QAction::triggered, this, [this] {
        if (toggle_) toggle_();
    });
    for (QWidget* window : QApplication::topLevelWidgets()) adopt(window);
    // Filtering the whole application is what catches windows made after construction, on their
    // Show event.
    qApp->installEventFilter(this);
}

IvuMicShortcut::~IvuMicShortcut() {
    if (qApp) qApp->removeEventFilter(this);
}

bool IvuMicShortcut::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) adopt(static_cast<QWidget*>(watched));
    return false;
}

void IvuMicShortcut::adopt(QWidget* window) {
    // A menu would list the action as an item; a tool tip never has the keyboard.
    if (!window->isWindow() || qobject_cast<QMenu*>(window) || window->windowType() == Qt::ToolTip) return;
    // Checking first keeps a window that is shown again from collecting the action twice.
    if (!window->actions().contains(action_)) window->addAction(action_);
}

}  // namespace vantorel
