#pragma once
#include "vantorel/screens/assistant/ivu_console_window.h"

namespace ivukitui {
class IvuOrbChatPopover;
}

namespace vantorel {

// The console's chat for the popover at the orb, with the state chip in its
// header, the console as its host and the window's sheets as its settings
// page and consent question. None when the console has no ask session or
// voice yet. Comparing voices from its settings goes to the assistant window.
ivukitui::IvuOrbChatPopover* makeIvuOrbChat(IvuConsole& console, const IvuConsoleWindowParts& parts);

}  // namespace vantorel
