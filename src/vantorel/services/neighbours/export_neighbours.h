#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/export/rows/export_sources.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/team/enrolment/team_enrolment_reading.h"

namespace qevkit {
struct QevConfig;
}

namespace vantorel {

// What this build says of itself: its versions and the source it was made
// from. Absent parts read "unknown" or "?" where they are shown.
struct BuildStamp {
    std::optional<std::string> shortVersion;
    std::optional<std::string> buildVersion;
    std::optional<std::string> gitCommit;
    std::optional<std::string> gitState;
    std::optional<std::string> buildDate;
};

// The session-history tool's state as the data export reads it.
struct SessionHistoryFacts {
    std::optional<std::string> selectedProject;
    std::string searchTerm;
    std::string roleFilter;
    std::vector<qevkit::KestruneExchange> exchanges;
    std::vector<qevkit::KestruneProject> projects;
    std::optional<qevkit::KestruneStats> stats;  // none until loaded
};

// The continuity state the diagnostics report reads.
struct ContinuityFacts {
    bool autoHandoff = false;
    std::optional<qevkit::TimePoint> lastHandoffAt;
    std::optional<std::string> lastHandoffError;
};

// Self-tracking as the hub shows it: the published flag and line, and the
// status behind them once one was taken.
struct SelfTrackShown {
    bool ready = false;
    std::string summary;
    std::optional<qevkit::SelfTrackFacts> status;  // none: not measured yet
};

// The hooks the data export, the diagnostics report and the team-vault
// summary need of subsystems built elsewhere. Each is optional: an absent
// one reads as "not measured" (null in an export, "not_measured" in the
// report) or as nothing loaded, never as a clean reading.
struct ExportNeighbours {
    // Team cloud: this device's credentials for the endpoint, from the keyring.
    std::function<qevkit::TeamVaultRead(const std::string& endpoint)> readTeamVault;
    // Agent surfaces: the surface doctor's last snapshot.
    std::function<std::optional<qevkit::SurfaceDoctorFacts>()> surfaceDoctor;
    // Self-tracking: the published status, else one worked out from disk
    // for the configuration.
    std::function<std::optional<qevkit::SelfTrackFacts>(const qevkit::QevConfig&)> selfTrackStatus;
    // Self-tracking: what the hub publishes, for the diagnostics report.
    std::function<SelfTrackShown()> selfTrackShown;
    // Session history: what is loaded.
    std::function<SessionHistoryFacts()> sessionHistory;
    // Continuity: the automatic handoff's switch and last write.
    std::function<ContinuityFacts()> continuity;
};

}  // namespace vantorel
