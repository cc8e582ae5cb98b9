#pragma once
#include <optional>
#include <string>

namespace qevkit {

// The state of the obsidian seat as the panel reports it.
struct ObsidianPanelStatus {
    bool expected = false;
    bool ran = false;
    bool refused = false;
    std::optional<std::string> error;
    std::optional<std::string> reason;

    bool operator==(const ObsidianPanelStatus&) const = default;
};

}  // namespace qevkit
