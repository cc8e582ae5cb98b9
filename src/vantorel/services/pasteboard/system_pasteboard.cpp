/*
 * Writes text to the desktop clipboard, clearing it first; if no clipboard is available, the write
 * does nothing.
 */
#include "vantorel/services/pasteboard/system_pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace vantorel {

void SystemPasteboard::write(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(QString::fromStdString(text), QClipboard::Clipboard);
}

}  // namespace vantorel
