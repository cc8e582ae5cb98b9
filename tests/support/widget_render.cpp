#include "support/widget_render.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace testsupport {

std::string renderToPng(QWidget& widget, const std::string& name) {
    QDir().mkpath(VANTOREL_RENDER_DIR);
    const QString path = QString::fromUtf8(VANTOREL_RENDER_DIR) + "/" + QString::fromStdString(name) + ".png";
    widget.adjustSize();
    widget.grab().save(path);
    return path.toStdString();
}

}  // namespace testsupport
