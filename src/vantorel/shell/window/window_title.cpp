/*
 * Picks the main window's title by length counted in graphemes, so a combined emoji or accented
 * letter counts as one.
 */
#include "vantorel/shell/window/window_title.h"

#include <QTextBoundaryFinder>

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

namespace {

// Counts each boundary after the start; an empty text gives zero.
int graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

}  // namespace

QString responsiveWindowTitle(const QString& suffix, SidebarItem destination) {
    const QString full =
        QString::fromStdString(qevkit::L10n::shared().t("vl.window.title", {{"suffix", suffix.toStdString()}}));
    // A 49-grapheme full title falls through to the suffix test.
    if (graphemeCount(full) <= 48) return full;
    if (graphemeCount(suffix) > 40) return QString::fromStdString(title(destination));
    return suffix;
}

QString windowTitleSuffix(SidebarItem destination, const QString& context) {
    const QString name = QString::fromStdString(title(destination));
    return context.isEmpty() ? name : name + " · " + context;
}

}  // namespace vantorel
