/*
 * Builds the placeholder widgets shown until the real ones exist: a destination screen, the
 * assistant window and the surface-health sheet, each wrapping the kit's empty state made by
 * emptyPage. The destination screen and the assistant window are made with no parent, so their
 * owner is whoever takes them; the sheet is parented to the widget passed in.
 */
#include "vantorel/shell/window/placeholder_screens.h"

#include <QDialog>
#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

#include "qevkit-ui/kit/empty_state.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit/foundation/design/vantor_icon.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

using qevkitui::localized;
using qevkitui::qtext;

using qevkit::L10n;

namespace {

// The page's object name is `id` and the empty state's accessibility id is `id` with "-empty"
// appended, so "ivu-window" gives "ivu-window-empty". The empty state gets stretch 1 so it fills
// the column inside 24-pixel margins.
QWidget* emptyPage(const QString& icon, const QString& title, const QString& body, const QString& id) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    qevkitui::EmptyStateContent content;
    content.icon = icon;
    content.title = title;
    content.bodyText = body;
    content.accessibilityId = id + "-empty";
    column->addWidget(new qevkitui::EmptyState(content), 1);
    page->setObjectName(id);
    return page;
}

// A secondary window closes as desktop windows do: Escape or Ctrl+W.
void closesOnEscapeAndCtrlW(QWidget* window) {
    // Window-scoped shortcuts fire while any widget in that window has focus; each shortcut is
    // parented to the window, so it goes away with it.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
}

}  // namespace

QWidget* makeDestinationScreen(SidebarItem destination) {
    // The object name is "detail-" plus the destination's raw value, matching the main window's
    // "detail-<destination>" names.
    return emptyPage(qtext(std::string(qevkit::symbolName(icon(destination)))), qtext(title(destination)),
                     qtext(L10n::shared().t("vl.window.boardNotBuilt")),
                     qtext("detail-" + std::string(qevkit::rawValue(destination))));
}

QWidget* makeAssistantWindow() {
    QWidget* window = emptyPage("sparkles", qtext(L10n::shared().t("vl.ivu.panel.windowTitle")),
                                qtext(L10n::shared().t("vl.ivu.panel.notStarted")), "ivu-window");
    window->setWindowTitle(qtext(L10n::shared().t("vl.ivu.panel.windowTitle")));
    window->resize(440, 640);
    closesOnEscapeAndCtrlW(window);
    return window;
}

QDialog* makeSurfaceHealthSheet(QWidget* parent) {
    auto* sheet = new QDialog(parent);
    sheet->setObjectName("surface-health-sheet");
    // Window-modal: blocks input only to its parent's window, not to the whole application.
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(qtext(L10n::shared().t("vl.app.surfaceHealth")));
    auto* column = new QVBoxLayout(sheet);
    column->addWidget(emptyPage("doc.badge.gearshape", qtext(L10n::shared().t("vl.app.surfaceHealth")),
                                qtext(L10n::shared().t("vl.window.surfaceHealthNotBuilt")), "surface-health-page"));
    sheet->resize(560, 420);
    return sheet;
}

}  // namespace vantorel
