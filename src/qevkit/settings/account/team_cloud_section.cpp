/*
 * Keeps the team cloud tab's logic as plain values: text lines built from the reading and the team
 * count, an enrolment form, and a readiness check. The form turns its fields into a request and
 * later records the outcome. EnrolmentForm::begin comes before finish, but begin ends the attempt
 * itself when the code is refused. ReadinessCheck::begin refuses while a check runs, and finish
 * replaces the whole stored result.
 */
#include "qevkit/settings/account/team_cloud_section.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::TeamCloudSection {

std::string stateLine(const TeamEnrolmentReading& reading) { return reading.settingsLine(); }

std::optional<std::string> teamsLine(std::int64_t vaultTeamCount) {
    // Zero and negative counts give no line; from 1 on, the plural lookup picks its wording by the
    // count.
    if (vaultTeamCount < 1) return std::nullopt;
    return L10n::shared().plural("vl.settings.teamsEnrolled", vaultTeamCount);
}

bool EnrolmentForm::canEnrol() const { return !inFlight && !std::string(UnicodeText::trimmed(inviteCode)).empty(); }

std::optional<TeamEnrolmentRequest> EnrolmentForm::begin(const std::string& endpoint) {
    // The earlier note and error are cleared before validation, so a refused code shows only its
    // own refusal. On refusal inFlight is reset at once, so canEnrol works again.
    inFlight = true;
    note.reset();
    error.reset();
    const std::string code = std::string(UnicodeText::trimmed(inviteCode));
    if (auto refusal = TeamTokenVocabulary::enrollValidationError(code)) {
        error = std::move(*refusal);
        inFlight = false;
        return std::nullopt;
    }
    // The endpoint is passed through unchanged; only the code and the device name are trimmed.
    return TeamEnrolmentRequest{endpoint, code, std::string(UnicodeText::trimmed(deviceName)), {}};
}

void EnrolmentForm::finish(const std::expected<TeamDeviceCredentials, TeamCloudClientError>& result) {
    if (result) {
        // Only success clears the invite code; on failure both fields stay for another try.
        inviteCode.clear();
        note = L10n::shared().t("vl.settings.enrolledAs", {{"role", result->role}});
    } else {
        error = result.error().message();
    }
    inFlight = false;
}

bool ReadinessCheck::begin() {
    // A second begin during a check returns false and leaves the running check's state untouched.
    if (checking()) return false;
    // The result is reset to its defaults first, so no detail from the previous check survives
    // into this one.
    result_ = {};
    result_.status = TeamCloudProbeResult::Status::checking;
    return true;
}

void ReadinessCheck::finish(TeamCloudProbeResult result) { result_ = std::move(result); }

std::optional<std::string> ReadinessCheck::line() const {
    switch (result_.status) {
        // Idle and checking give no line; ready and unavailable both show the stored detail as it
        // is.
        case TeamCloudProbeResult::Status::idle:
        case TeamCloudProbeResult::Status::checking: return std::nullopt;
        case TeamCloudProbeResult::Status::ready:
        case TeamCloudProbeResult::Status::unavailable: break;
    }
    return result_.detail;
}

std::string consoleTab(const std::string& name) {
    std::string tab = std::string(UnicodeText::trimmed(name));
    // Because trimming runs first, a name of only spaces also gives "fleet".
    return tab.empty() ? "fleet" : tab;
}

}  // namespace qevkit::TeamCloudSection
