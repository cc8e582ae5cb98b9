#pragma once
#include <QColor>
#include <QString>

namespace ivukitui {

// The chat's eight inks on the assistant palette; each follows the active
// appearance when it is read.
namespace IvuChatInk {
QColor accent();
QColor violet();
QColor accentSoft();
QColor text();
QColor faint();
QColor line();
QColor inset();       // the text colour at 5 %
QColor insetHover();  // the text colour at 9 %
// `share` of the way from one ink to another, alpha included: an eased look.
QColor mix(const QColor& from, const QColor& to, double share);
// "rgba(r,g,b,a)" for style sheets.
QString css(const QColor& color);
}  // namespace IvuChatInk

}  // namespace ivukitui
