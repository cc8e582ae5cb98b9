/*
 * Supplies the desktop pieces the history screens share. HistoryPlatform wraps Qt's clipboard, the
 * file manager's reveal and Qt's save dialog, and screens call through it so its callbacks can be
 * swapped. Beside it are a text factory, a panel painted from its Look, a palette follower that
 * tracks appearance changes, and a layout clearer. The clearer defers deletion so a widget can
 * safely trigger the rebuild that removes it.
 */
#include "vantorel/screens/history/history_widgets.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QFileDialog>
#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/services/opening/file_manager_reveal.h"

namespace vantorel {

HistoryPlatform desktopHistoryPlatform() {
    HistoryPlatform platform;
    platform.copy = [](const std::string& text) {
        QClipboard* clipboard = QApplication::clipboard();
        // Cleared first so no earlier formats linger beside the new plain text.
        clipboard->clear();
        clipboard->setText(QString::fromStdString(text));
    };
    platform.reveal = [](const std::string& path) { revealInFileManager(path); };
    // Returns nullopt on cancel, or when an accepted dialog gives no usable first selection.
    // Otherwise the first selected path is returned as the dialog gave it.
    platform.chooseSavePath = [](const std::string& proposedName) -> std::optional<std::string> {
        // Parented to the active window, when there is one, so the modal dialog opens over it.
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters({QStringLiteral("Markdown (*.md)"), QStringLiteral("Text (*.txt)")});
        dialog.selectFile(QString::fromStdString(proposedName));
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
        return files.front().toStdString();
    };
    return platform;
}

qevkitui::KitText* historyText(const QString& text, const qevkit::FontStyle& font, qevkit::ColorToken color,
                               const char* name, int maxLines, double opacity) {
    auto* label = qevkitui::kitText(text.toStdString(), qevkitui::kitFont(font), color, name, maxLines, opacity);
    return label;
}

HistorySurface::HistorySurface(Look look, QWidget* parent) : QWidget(parent), look_(look) {}

void HistorySurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so a one-pixel outline lands on whole pixels instead of straddling the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, look_.radius, look_.radius);
    // The fill is always painted; the outline only when the Look carries a border colour, with a
    // pen one pixel wide.
    p.fillPath(shape, qevkitui::tokenColor(look_.fill, look_.fillOpacity));
    if (look_.border) {
        p.setPen(QPen(qevkitui::tokenColor(*look_.border, look_.borderOpacity), 1));
        p.drawPath(shape);
    }
}

void followHistoryInk(QWidget* widget) {
    // apply rereads the widget's current palette each time, so only these five roles are
    // overridden and every other role keeps its value.
    auto apply = [widget] {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, qevkitui::tokenColor(qevkit::Theme::vantorInk));
        palette.setColor(QPalette::PlaceholderText, qevkitui::tokenColor(qevkit::SystemColor::tertiaryLabel));
        palette.setColor(QPalette::ButtonText, qevkitui::tokenColor(qevkit::Theme::vantorInk));
        palette.setColor(QPalette::WindowText, qevkitui::tokenColor(qevkit::Theme::vantorInk));
        widget->setPalette(palette);
    };
    apply();
    // The widget is the connection's context, so the connection ends when the widget is destroyed.
    QObject::connect(&qevkitui::ActiveAppearance::shared(), &qevkitui::ActiveAppearance::changed, widget, apply);
}

void clearHistoryLayout(QBoxLayout* layout) {
    // takeAt(0) drains the layout front to back until it returns null.
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Out of the tree at once (a button may be delivering the click
        // that asked for this), deleted later.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // A nested box layout is drained the same way, so its widgets are also detached and
        // deferred, before its item is deleted.
        if (auto* inner = qobject_cast<QBoxLayout*>(item->layout())) clearHistoryLayout(inner);
        delete item;
    }
}

}  // namespace vantorel
