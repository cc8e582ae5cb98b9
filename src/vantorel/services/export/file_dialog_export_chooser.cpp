/*
 * Asks the user where to save an export with a save-mode file dialog over the active window. The
 * dialog is limited to JSON files and adds a .json suffix when none is typed. It opens in the
 * requested folder when one is given and proposes the requested file name.
 */
#include <QApplication>
#include <QFileDialog>

#include "vantorel/services/export/export_chooser.h"

namespace vantorel {

std::optional<std::string> FileDialogExportChooser::choose(const Request& request) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("JSON (*.json)"));
    dialog.setDefaultSuffix(QStringLiteral("json"));
    if (!request.startFolder.empty()) dialog.setDirectory(QString::fromStdString(request.startFolder));
    dialog.selectFile(QString::fromStdString(request.fileName));
    // Portal and native choosers have no message line; Qt's own dialog shows it on hover.
    dialog.setToolTip(QString::fromStdString(request.message));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    // A cancelled dialog, or one accepted with no usable path, gives none.
    if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
    return files.front().toStdString();
}

}  // namespace vantorel
