#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qevkit::ProjectSelfTrack {

// One line of the self-tracking checklist; the labels are fixed English.
struct ChecklistRow {
    std::string id;
    std::string label;
    bool ok = false;
    bool operator==(const ChecklistRow&) const = default;
};

// What was found of the application's own repository and its tracking.
// Every existence test follows links.
struct Status {
    std::string vantorelPath;  // the checkout examined, else <home>/vantorel
    bool pathExists = false;
    bool qevDirPresent = false;
    bool qevConfigPresent = false;
    bool qevDisabled = false;  // the review worker's kill switch
    bool qevAutoLinkPresent = false;
    bool claudeSettingsPresent = false;
    bool inWatchRoots = false;
    bool oxtrelInWatchRoots = false;
    std::optional<std::string> configNote;  // a partly completed configuration write

    bool operator==(const Status&) const = default;

    // The agent settings and the second project do not count.
    bool isReady() const;
    std::vector<ChecklistRow> checklist() const;
    // "Self-track ready · …" (localised) or "Self-track incomplete · missing …".
    std::string baseSummaryLine() const;
    // The base line, and " · " and the note when there is one.
    std::string summaryLine() const;
};

}  // namespace qevkit::ProjectSelfTrack
