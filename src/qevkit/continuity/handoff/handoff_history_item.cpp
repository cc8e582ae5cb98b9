/*
 * Builds a history item's display title from its label or its file path.
 */
#include "qevkit/continuity/handoff/handoff_history_item.h"

#include "qevkit/foundation/core/lexical_path.h"

namespace qevkit {

std::string HandoffHistoryItem::title() const {
    if (label) return *label;
    std::string name = LexicalPath::lastComponent(path);
    if (kind == Kind::room) return name;
    const std::size_t dot = name.rfind('.');
    // A leading dot is not an extension: ".md" stays ".md", while "alpha.md" gives
    // "project/alpha".
    return "project/" + (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
}

}  // namespace qevkit
