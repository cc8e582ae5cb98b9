#pragma once
#include <optional>
#include <string>

#include "qevkit/review/records/qev_optional_text.h"

namespace qevkit {

// The state of the obsidian seat as the panel reports it.
struct ObsidianPanelStatus {
    bool expected = false;
    bool ran = false;
    bool refused = false;
    QevOptionalText error;
    QevOptionalText reason;

    bool operator==(const ObsidianPanelStatus&) const = default;
};

}  // namespace qevkit
