#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "qevkit/team/cloud/team_cloud_error.h"
#include "qevkit/team/cloud/team_cloud_probe.h"
#include "qevkit/team/cloud/team_device_credentials.h"
#include "qevkit/team/cloud/team_enrolment.h"
#include "qevkit/team/enrolment/team_enrolment_reading.h"

namespace qevkit {

// The team cloud tab: the enrolment's state line, the team count line, the
// enrol form with its outcome, and the readiness check's line.
namespace TeamCloudSection {

// "Enrolled · role admin", "Not enrolled — ...", or the unreadable line.
std::string stateLine(const TeamEnrolmentReading& reading);
// The positive colour while this computer holds any team's credentials.
inline bool statePositive(std::int64_t vaultTeamCount) { return vaultTeamCount != 0; }
// "This computer: 1 team enrolled ..." from one team on; none below.
std::optional<std::string> teamsLine(std::int64_t vaultTeamCount);

// The enrol form: the two fields, the request in flight and the last
// attempt's outcome, which each new attempt replaces. A plain value, so the
// window can keep it while its tab is rebuilt.
struct EnrolmentForm {
    std::string inviteCode;
    std::string deviceName;
    bool inFlight = false;
    std::optional<std::string> note;
    std::optional<std::string> error;

    // Off while a request runs or the trimmed code is empty.
    bool canEnrol() const;
    // Starts an attempt: the lines cleared, the code and name trimmed. None
    // when the code is refused before anything is sent (the error says why).
    std::optional<TeamEnrolmentRequest> begin(const std::string& endpoint);
    // Ends it: the code emptied and the role named, or the error shown with
    // both fields kept.
    void finish(const std::expected<TeamDeviceCredentials, TeamCloudClientError>& result);
};

// The readiness check's button title and its result line.
class ReadinessCheck {
public:
    bool checking() const { return result_.status == TeamCloudProbeResult::Status::checking; }
    const TeamCloudProbeResult& result() const { return result_; }
    // False while a check runs.
    bool begin();
    void finish(TeamCloudProbeResult result);
    // "Ready · ..." / the reason it is unavailable; none before a check.
    std::optional<std::string> line() const;
    bool ready() const { return result_.status == TeamCloudProbeResult::Status::ready; }

private:
    TeamCloudProbeResult result_;
};

// The console's tab name to open: trimmed, "fleet" when empty.
std::string consoleTab(const std::string& name);

}  // namespace TeamCloudSection

}  // namespace qevkit
