#pragma once
#include <string>
#include <vector>

namespace qevkit {

// The main window's keyboard shortcuts as the general tab's keyboard card
// lists them: the five destinations on Ctrl+1 to Ctrl+5, then the window's
// actions. The key texts are Qt's portable key-sequence texts, the same the
// menu commands install, so a test can hold the two together.
namespace KeyboardMap {

struct Row {
    std::string textKey;  // the title's text key
    std::string keys;     // "Ctrl+1", "Ctrl+Shift+K"
    bool operator==(const Row&) const = default;
};

// The five destinations, in the order of the sidebar.
const std::vector<Row>& routeRows();
// Find, radar search, the assistant, settings, refresh.
const std::vector<Row>& actionRows();
// The title in the active language ("Ask <assistant>" for the assistant).
std::string title(const Row& row);

}  // namespace KeyboardMap

}  // namespace qevkit
