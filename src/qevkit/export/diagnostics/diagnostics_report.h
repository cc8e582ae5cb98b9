#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qevkit/export/rows/export_sources.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/loadstate/load_state.h"
#include "qevkit/review/status/qev_status_snapshot.h"
#include "qevkit/team/enrolment/team_enrolment_reading.h"

namespace qevkit {

struct LiveSession;
struct QevConfig;
struct QevRootHealth;

// Everything the diagnostics report states, read from the state at the
// moment the user asks. Absent values have fixed words in the report.
struct DiagnosticsFacts {
    TimePoint generatedAt;
    std::optional<std::string> shortVersion;
    std::optional<std::string> buildVersion;
    std::optional<std::string> gitCommit;
    std::optional<std::string> gitState;
    std::optional<std::string> buildDate;

    std::optional<std::string> node;      // resolved with the user's override
    std::optional<std::string> kestrune;  // the session-history query script
    std::string providerDir;
    std::string teamEndpoint;  // scrubbed by the report
    TeamEnrolmentReading enrolment;
    std::string activeVaultTeamShort;
    EnvCheckState envCheck;

    std::vector<std::pair<std::string, bool>> surfaces;  // label, present

    std::span<const LiveSession> sessions;
    bool filterActiveOnly = false;
    std::string filterProject;

    const QevConfig* qevConfig = nullptr;  // none: the defaults
    QevStatusSnapshot qevStatus;
    std::int64_t suggestedRoots = 0;
    std::span<const QevRootHealth> rootHealth;
    std::optional<SurfaceDoctorFacts> surfaceDoctor;  // none: not measured

    bool selfTrackReady = false;
    std::string selfTrackSummary;
    std::optional<SelfTrackFacts> selfTrack;

    bool autoHandoff = false;
    std::optional<TimePoint> lastHandoffAt;
    std::optional<std::string> lastHandoffError;
    bool crashBanner = false;

    std::optional<std::string> sidebarSelection;  // a destination's raw value
    std::string menubarTab;                       // "Live", "Kestrune" or "Audit"
};

// The plain-text snapshot a user pastes into a support conversation:
// key=value lines under "## " headings, joined by single line feeds, no
// line feed after the last. It states no secret: the endpoint is scrubbed,
// and its last section says secrets are never included.
namespace DiagnosticsReport {

std::string build(const DiagnosticsFacts& facts);

// Trimmed; query and fragment dropped; "redacted" when it still carries a
// token shape or the word bearer; "-" when empty. User names and passwords
// in the address ("https://user:pass@host") are dropped too.
std::string scrubEndpoint(std::string_view endpoint);

// Two or three lines on the team vault.
std::vector<std::string> vaultLines(const TeamEnrolmentReading& reading, const std::string& activeShort);

// Each agent surface of the catalogue under `home`, in its order: present
// when any of its folders exists as any kind of entry.
std::vector<std::pair<std::string, bool>> surfacePresence(const std::string& home);

}  // namespace DiagnosticsReport

}  // namespace qevkit
