#pragma once
#include <string>

#include "vantorel/state/navigation/panes.h"

namespace vantorel {

// One board action of a destination, shared by the menu bar and the
// toolbar's board-actions menu.
struct ShellAction {
    struct Kind {
        enum class Type { researchLens, decisionsLens, focusBoardSearch };
        Type type = Type::focusBoardSearch;
        ResearchLens lens = ResearchLens::evidence;  // for researchLens
        DecisionsPane pane = DecisionsPane::drift;   // for decisionsLens
        bool operator==(const Kind& other) const {
            if (type != other.type) return false;
            if (type == Type::researchLens) return lens == other.lens;
            if (type == Type::decisionsLens) return pane == other.pane;
            return true;
        }
        bool isLens() const { return type != Type::focusBoardSearch; }
    };

    std::string id;
    std::string title;
    std::string systemImage;
    Kind kind;

    bool operator==(const ShellAction&) const = default;
};

}  // namespace vantorel
