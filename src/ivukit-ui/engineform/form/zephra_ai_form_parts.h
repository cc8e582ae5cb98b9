#pragma once
#include <functional>
#include <string>

#include <QWidget>

#include "ivukit/cast/palette/ivu_form_palette.h"
#include "qevkit-ui/kit/kit_text.h"

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace ivukitui::ZephraAIFormParts {

QString q(const std::string& text);
QVBoxLayout* column(QWidget* host, int spacing, int margin = 0);
QHBoxLayout* row(QWidget* host, int spacing);
// A text at `size` points; `maxLines` 0 wraps as far as it needs.
qevkitui::KitText* text(const std::string& value, qevkit::ColorToken color, double size, bool semibold = false,
                        const char* name = "", int maxLines = 0, bool mono = false);
// 11 points, warning or muted, wrapping.
qevkitui::KitText* hint(const ivukit::IvuFormPalette& palette, const std::string& value, const char* name,
                        bool warning);
// A small capsule label that never wraps.
QWidget* chip(const ivukit::IvuFormPalette& palette, const std::string& value, qevkit::ColorToken color,
              const char* name = "");
// An overline in capitals above a rounded box in the card colour; the name
// is on the whole card. Content goes into the box's layout.
QWidget* card(const ivukit::IvuFormPalette& palette, const std::string& title, const char* name, QVBoxLayout** content);
// A title over its help line.
QWidget* label(const ivukit::IvuFormPalette& palette, const std::string& title, const std::string& help);
// Runs `redraw` once at the next turn of the event loop however often it is
// asked before then; `pending` is the owner's flag.
void redrawSoon(QObject* owner, bool& pending, std::function<void()> redraw);
QPushButton* button(const std::string& title, const std::string& name, bool enabled, bool prominent,
                    std::function<void()> action);

}  // namespace ivukitui::ZephraAIFormParts
