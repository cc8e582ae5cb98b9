/*
 * Renders a SymbolView off-screen into a transparent pixmap at twice its point size and wraps it
 * as a QIcon.
 */
#include "qevkit-ui/kit/symbol_icon.h"

#include <QPixmap>

#include "qevkit-ui/kit/symbol_view.h"

namespace qevkitui {

QIcon symbolIcon(const QString& symbolName, const qevkit::ColorToken& tint, int size) {
    SymbolView view(symbolName, tint, size);
    view.resize(size, size);
    // A 2× pixmap with a device pixel ratio of 2 keeps the icon at `size` points but sharp on
    // high-density screens. For example, size 16 gives 32×32 pixels.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    view.render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return QIcon(pixmap);
}

}  // namespace qevkitui
