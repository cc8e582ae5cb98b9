#pragma once
#include <string>
#include <vector>

class QImage;
class QString;
class QWidget;

namespace testsupport {

// What a person would see cut under `root` as it is laid out now: a visible
// widget reaching past the part of an ancestor that shows it (up to `root`,
// or to the scroll area it lives in, whose scrolling shows the rest), a
// label or kit text cut short with an ellipsis or clipped, a button
// narrower than its text. One line per fault, naming the widget by its
// object names up to `root`; empty when nothing is cut. Windows of their own
// (menus, popups, dialogs) are not looked into.
std::vector<std::string> cutWidgets(const QWidget& root);

// Widgets whose object name is listed may cut their text by design (a long
// path in a row of a list keeps its ends); they are still checked against
// their parents.
std::vector<std::string> cutWidgets(const QWidget& root, const std::vector<std::string>& mayCutText);

// Whether a visible label, kit text or button under `root` (or `root`
// itself) draws `text` whole within what it shows (a kit text by its shown
// lines, so a cut one does not count).
bool showsText(const QWidget& root, const QString& text);

// The share of `image`'s pixels that differ from its top-left corner's
// colour (0 for a render of nothing but the background), and whether its
// centre differs from that corner: a round face drawn in the middle.
double drawnShare(const QImage& image);
bool drawnAtCentre(const QImage& image);

// renderAtOwnSize, and a failure naming each widget the render shows cut.
std::string renderUncut(QWidget& widget, const std::string& name, const std::vector<std::string>& mayCutText = {});

}  // namespace testsupport
