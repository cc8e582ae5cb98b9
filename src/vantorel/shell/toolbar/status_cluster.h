#pragma once
#include <string>
#include <vector>

#include "vantorel/shell/bridge/state_bridge.h"

namespace vantorel {

// What the toolbar's status cluster shows, in three arrangements from the
// fullest to the smallest; the toolbar shows the first that fits.
struct StatusCluster {
    enum class Dot { active, idle, notCheckedYet };
    enum class Part { live, findings, problem, stats, alerts };
    struct Item {
        Part part;
        std::string text;
        bool operator==(const Item&) const = default;
    };

    Dot dot = Dot::notCheckedYet;
    std::vector<Item> full;
    std::vector<Item> compact;
    std::vector<Item> minimal;

    static StatusCluster make(const ShellStatus& status);
    bool operator==(const StatusCluster&) const = default;
};

// The cluster read out as one sentence: the environment, the live sessions,
// the unread findings and the alerts, joined by ", ".
std::string toolbarStatusA11y(const ShellStatus& status);

}  // namespace vantorel
