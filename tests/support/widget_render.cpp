#include "support/widget_render.h"

#include "support/build_places.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace testsupport {

QString renderPath(const std::string& name) {
    QDir().mkpath(rendersFolder());
    return QString::fromUtf8(rendersFolder()) + "/" + QString::fromStdString(name) + ".png";
}

namespace {

std::string grabIntoRenders(QWidget& widget, const std::string& name) {
    const QString path = renderPath(name);
    // A render left over from an earlier run must not pass for this one.
    QFile::remove(path);
    // One failure, with the first thing that went wrong.
    const QPixmap pixmap = widget.grab();
    if (pixmap.isNull()) {
        ADD_FAILURE() << name << ": the widget drew nothing (" << widget.width() << "x" << widget.height() << ")";
    } else if (!pixmap.save(path)) {
        ADD_FAILURE() << name << ": the render was not written to " << path.toStdString();
    } else if (const QFileInfo written(path); !written.isFile() || written.size() == 0) {
        ADD_FAILURE() << name << ": the render at " << path.toStdString() << " is empty";
    }
    return path.toStdString();
}

}  // namespace

std::string renderToPng(QWidget& widget, const std::string& name) {
    widget.adjustSize();
    // adjustSize takes the size hint, which for wrapped labels is the height
    // of one line at a narrower width: grow to the height the width needs.
    if (widget.hasHeightForWidth()) {
        const int needed = widget.heightForWidth(widget.width());
        if (needed > widget.height()) widget.resize(widget.width(), needed);
    }
    return grabIntoRenders(widget, name);
}

std::string renderAtOwnSize(QWidget& widget, const std::string& name) {
    QCoreApplication::processEvents();
    return grabIntoRenders(widget, name);
}

}  // namespace testsupport
