/*
 * Writes text to the desktop clipboard: it clears the clipboard, sets the text and reads it back.
 * A missing clipboard, or a read-back that differs from the text, gives kWriteFailed.
 */
#include "vantorel/services/history/qt_scratchpad_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vantorel {

std::expected<void, std::string> QtScratchpadClipboard::write(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return std::unexpected(std::string(kWriteFailed));
    clipboard->clear();
    const QString value = QString::fromStdString(text);
    clipboard->setText(value);
    if (clipboard->text() != value) return std::unexpected(std::string(kWriteFailed));
    return {};
}

}  // namespace vantorel
