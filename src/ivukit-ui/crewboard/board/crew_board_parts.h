#pragma once
#include <functional>
#include <string>

#include <QString>
#include <QWidget>

#include "ivukit/crewboard/kit/crew_palette.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/vantor_icon.h"

namespace ivukitui {

// A kit button showing a kit label (icon and title), named for tests,
// calling `action` when pressed.
qevkitui::VantorButton* crewButton(qevkitui::VantorButtonKind kind, const std::string& title, qevkit::VantorIcon icon,
                                   qevkit::IconHue hue, const char* name, std::function<void()> action);

// Removes every item of a layout; widgets go when control returns to the
// event loop, so a button may remove itself from the handler of its press.
void crewClearLayout(class QLayout* layout);

}  // namespace ivukitui
