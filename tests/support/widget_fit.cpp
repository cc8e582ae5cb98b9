/*
 * Checks that a laid-out widget tree shows everything it holds. cutWidgets walks every visible
 * descendant outside nested windows and tests its geometry against its parent, with scroll
 * viewports judged by whether they can scroll. Widgets with no geometry fault then get a text
 * check for labels, kit texts, middle-cut texts and buttons. Each fault becomes one line naming
 * the widget's path, class and text. Pixel helpers measure how much of a rendering differs from
 * its top-left pixel, and renderUncut renders and reports every cut as a non-fatal gtest failure.
 */
#include "support/widget_fit.h"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QImage>
#include <QLabel>
#include <QToolButton>

#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/middle_cut_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "support/widget_render.h"

namespace testsupport {

namespace {

// A pixel either way is rounding, not a cut.
constexpr int kSlack = 1;

// Walks up to the root, naming each level by object name or else class name. A widget outside root
// is named up to its top-level ancestor.
std::string pathOf(const QWidget& widget, const QWidget& root) {
    std::string path;
    for (const QWidget* w = &widget; w; w = w->parentWidget()) {
        const std::string name =
            w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString();
        path = path.empty() ? name : name + "/" + path;
        if (w == &root) break;
    }
    return path;
}

bool isScrollViewport(const QWidget& widget) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
    return area && area->viewport() == &widget;
}

std::string sizeText(const QSize& size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

// Two lines joined inside a word: the text broke where no space was.
bool brokeMidWord(const QStringList& lines, const QString& text) {
    const QString whole = text.simplified();
    // For example, lines "authen" and "tication" of text "authentication" match because "authent"
    // occurs in the text.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString a = lines[i].trimmed();
        const QString b = lines[i + 1].trimmed();
        if (a.isEmpty() || b.isEmpty()) continue;
        if (a.back().isLetterOrNumber() && b.front().isLetterOrNumber() && whole.contains(a + b.left(1))) return true;
    }
    return false;
}

std::string kitTextCut(const qevkitui::KitText& text) {
    if (text.text().trimmed().isEmpty()) return {};
    // Laid out to nothing, the text cannot be shown at all.
    if (text.width() <= 0 || text.height() <= 0) return "squeezed to " + sizeText(text.size());
    const QStringList lines = text.shownLines();
    const QString last = lines.isEmpty() ? QString() : lines.back().trimmed();
    // An ellipsis at the end that the source text lacks means the kit elided the text.
    if (last.endsWith(QChar(0x2026)) && !text.text().trimmed().endsWith(QChar(0x2026)))
        return "text cut to \"" + lines.join(" / ").toStdString() + "\"";
    if (brokeMidWord(lines, text.text())) return "text broken mid-word: \"" + lines.join(" / ").toStdString() + "\"";
    const int needed = text.hasHeightForWidth() ? text.heightForWidth(text.width()) : text.minimumSizeHint().height();
    // With kSlack 1, needing 41 px in 40 passes and 42 fails.
    if (needed > text.height() + kSlack)
        return "text needs " + std::to_string(needed) + " px of height, has " + std::to_string(text.height());
    return {};
}

std::string labelCut(const QLabel& label) {
    if (label.text().trimmed().isEmpty()) return {};
    // Kit texts go first so their own checks replace the plain label ones.
    if (const auto* kit = qobject_cast<const qevkitui::KitText*>(&label)) return kitTextCut(*kit);
    if (const auto* middle = dynamic_cast<const qevkitui::MiddleCutText*>(&label)) {
        if (middle->text() != middle->fullText()) return "text cut to \"" + middle->text().toStdString() + "\"";
        return {};
    }
    // A wrapping label can be narrower than its text, so only its height for the current width
    // counts.
    if (label.wordWrap()) {
        const int needed = label.heightForWidth(label.width());
        if (needed > label.height() + kSlack)
            return "wrapped text needs " + std::to_string(needed) + " px of height, has " +
                   std::to_string(label.height());
        return {};
    }
    // A single-line label must fit its minimum size hint both ways.
    const QSize needed = label.minimumSizeHint();
    if (needed.width() > label.width() + kSlack || needed.height() > label.height() + kSlack)
        return "text needs " + sizeText(needed) + ", has " + sizeText(label.size());
    return {};
}

std::string buttonCut(const QAbstractButton& button) {
    // A kit button's words are a kit text inside it, checked on their own.
    if (qobject_cast<const qevkitui::VantorButton*>(&button)) return {};
    if (button.text().trimmed().isEmpty()) return {};
    // An icon-only tool button shows no text to cut.
    if (const auto* tool = qobject_cast<const QToolButton*>(&button);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return {};
    const QSize needed = button.minimumSizeHint();
    // Only width is compared for buttons.
    if (needed.width() > button.width() + kSlack)
        return "button text needs " + std::to_string(needed.width()) + " px, has " + std::to_string(button.width());
    return {};
}

std::string textOf(const QWidget& widget) {
    // At most 60 characters, to keep fault lines short.
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text().left(60).toStdString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text().left(60).toStdString();
    return {};
}

}  // namespace

std::vector<std::string> cutWidgets(const QWidget& root) { return cutWidgets(root, {}); }

std::vector<std::string> cutWidgets(const QWidget& root, const std::vector<std::string>& mayCutText) {
    std::vector<std::string> faults;
    // findChildren is recursive, so every descendant is reached directly.
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        // isVisibleTo judges visibility as if root were shown, so an unshown root can still be
        // checked.
        if (widget->isWindow() || !widget->isVisibleTo(&root)) continue;
        // Only what this root shows: a window of its own below it is not.
        bool inOwnWindow = false;
        for (const QWidget* w = widget->parentWidget(); w && w != &root; w = w->parentWidget())
            if (w->isWindow()) inOwnWindow = true;
        if (inOwnWindow) continue;
        const QWidget* parent = widget->parentWidget();
        std::string fault;
        // Content larger than a scroll area's viewport is what scrolling is
        // for, in a direction it scrolls.
        if (parent && isScrollViewport(*parent)) {
            const auto* area = static_cast<const QAbstractScrollArea*>(parent->parentWidget());
            if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                widget->width() > parent->width() + kSlack)
                fault = "wider than the scroll area that cannot scroll sideways: " +
                        std::to_string(widget->width()) + " in " + std::to_string(parent->width());
            else if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                     widget->height() > parent->height() + kSlack)
                fault = "taller than the scroll area that cannot scroll down: " + std::to_string(widget->height()) +
                        " in " + std::to_string(parent->height());
        } else if (parent && !parent->rect().adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(widget->geometry())) {
            const QRect g = widget->geometry();
            fault = "reaches past its parent: " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
                    sizeText(g.size()) + " in " + sizeText(parent->size());
        }
        const bool textMayBeCut =
            std::find(mayCutText.begin(), mayCutText.end(), widget->objectName().toStdString()) != mayCutText.end();
        // Text is checked only when layout found nothing, so each widget reports at most one
        // fault. The exemption matches object names exactly.
        if (fault.empty() && !textMayBeCut) {
            if (const auto* label = qobject_cast<const QLabel*>(widget))
                fault = labelCut(*label);
            else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
                fault = buttonCut(*button);
        }
        if (fault.empty()) continue;
        std::string line = pathOf(*widget, root) + " (" + widget->metaObject()->className() + ")";
        if (const std::string text = textOf(*widget); !text.empty()) line += " \"" + text + "\"";
        faults.push_back(line + ": " + fault);
    }
    return faults;
}

namespace {

// Far enough apart in any channel, alpha included, to be drawn.
bool differs(const QColor& a, const QColor& b) {
    // For example, red apart by 25 counts as drawn; 6 in each of the four channels sums to 24 and
    // does not.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) +
               std::abs(a.alpha() - b.alpha()) >
           24;
}

}  // namespace

// The top-left pixel is taken as background. For example, 2,500 differing pixels in a 100x100
// image give 0.25; a null image gives 0.
double drawnShare(const QImage& image) {
    if (image.isNull()) return 0;
    const QColor corner = image.pixelColor(0, 0);
    long drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) drawn += differs(image.pixelColor(x, y), corner) ? 1 : 0;
    return static_cast<double>(drawn) / (static_cast<double>(image.width()) * image.height());
}

// Compares the centre pixel with the top-left one only.
bool drawnAtCentre(const QImage& image) {
    if (image.isNull()) return false;
    return differs(image.pixelColor(image.width() / 2, image.height() / 2), image.pixelColor(0, 0));
}

bool showsText(const QWidget& root, const QString& text) {
    // The root itself is checked even when hidden; hidden descendants are skipped.
    QList<const QWidget*> widgets{&root};
    for (const QWidget* w : root.findChildren<QWidget*>()) widgets.push_back(w);
    for (const QWidget* widget : widgets) {
        if (widget != &root && !widget->isVisibleTo(&root)) continue;
        QString shown;
        if (const auto* kit = qobject_cast<const qevkitui::KitText*>(widget))
            shown = kit->shownLines().join(" ");
        else if (const auto* label = qobject_cast<const QLabel*>(widget))
            shown = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            shown = button->text();
        // Both sides have whitespace collapsed, so line breaks and runs of spaces do not block a
        // match.
        if (shown.simplified().contains(text.simplified())) return true;
    }
    return false;
}

std::string renderUncut(QWidget& widget, const std::string& name, const std::vector<std::string>& mayCutText) {
    std::string path = renderAtOwnSize(widget, name);
    // ADD_FAILURE keeps the test running, so every cut is reported and the path is still returned.
    for (const std::string& cut : cutWidgets(widget, mayCutText)) ADD_FAILURE() << name << ": " << cut;
    return path;
}

}  // namespace testsupport
