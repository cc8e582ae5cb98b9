#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qevkit {

// Records of neighbouring subsystems as the export reads them. The export
// keeps its own plain copies so it does not depend on how those subsystems
// store them; whoever owns the real value fills these in.

// One exchange of the session-history tool.
struct KestruneExchange {
    std::string id;
    std::string ts;  // the tool's own timestamp text
    std::string project;
    std::string branch;
    std::string role;
    std::string body;
    bool operator==(const KestruneExchange&) const = default;
};

// One project of the session-history tool.
struct KestruneProject {
    std::string name;
    std::int64_t count = 0;
    std::string lastTs;  // the tool's own timestamp text
    bool operator==(const KestruneProject&) const = default;
};

// The session-history tool's statistics.
struct KestruneStats {
    std::int64_t exchanges = 0;
    std::int64_t projects = 0;
    bool operator==(const KestruneStats&) const = default;
};

// What the surface doctor found, with its derived line, tone and counts
// already worked out by the doctor.
struct SurfaceDoctorFacts {
    std::string summaryLine;
    std::string tone;  // "alert", "beacon" or "signal"
    std::int64_t notifyPending = 0;
    bool globalInjectPresent = false;
    bool globalInjectUnconsumed = false;
    bool globalLivePresent = false;
    bool injectHookPresent = false;
    bool injectHookRegistered = false;
    std::int64_t injectHookDarkRootCount = 0;
    std::int64_t injectHookDoubleRegisteredRootCount = 0;
    std::string injectHookPath;
    bool sessionInjectEnabled = false;
    bool desktopNotifications = false;
    bool grokRulePresent = false;
    std::int64_t grokSessionCount = 0;
    std::int64_t runnableRootCount = 0;
    std::int64_t watchRootCount = 0;
    bool selfTrackReady = false;
    bool toolPresent = false;
    bool operator==(const SurfaceDoctorFacts&) const = default;
};

// The self-track reading of the application's own repository, with its
// checklist and base summary line as the self-track subsystem words them.
struct SelfTrackFacts {
    std::string vantorelPath;
    bool pathExists = false;
    bool qevDirPresent = false;
    bool qevConfigPresent = false;
    bool qevDisabled = false;
    bool qevAutoLinkPresent = false;
    bool claudeSettingsPresent = false;
    bool inWatchRoots = false;
    bool oxtrelInWatchRoots = false;
    std::optional<std::string> configNote;
    std::vector<std::pair<std::string, bool>> checklist;  // key, flag; in order
    std::string baseSummaryLine;
    bool operator==(const SelfTrackFacts&) const = default;

    // Ready for tracking: the agents' settings file and the second
    // repository play no part.
    bool ready() const {
        return pathExists && qevDirPresent && qevConfigPresent && qevAutoLinkPresent && !qevDisabled && inWatchRoots;
    }
    // The base line, then " · " and the configuration note when there is one.
    std::string summary() const { return configNote ? baseSummaryLine + " · " + *configNote : baseSummaryLine; }
};

}  // namespace qevkit
