#include "support/widget_render.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace testsupport {

QString renderPath(const std::string& name) {
    QDir().mkpath(VANTOREL_RENDER_DIR);
    return QString::fromUtf8(VANTOREL_RENDER_DIR) + "/" + QString::fromStdString(name) + ".png";
}

std::string renderToPng(QWidget& widget, const std::string& name) {
    const QString path = renderPath(name);
    widget.adjustSize();
    widget.grab().save(path);
    return path.toStdString();
}

}  // namespace testsupport
