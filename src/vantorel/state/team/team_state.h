#pragma once
#include <QObject>
#include <cstdint>
#include <optional>
#include <string>

#include "qevkit/team/enrolment/team_enrolment_reading.h"

namespace vantorel {

// This computer's team vault as the hub last read it (`vaultTeamCount`,
// `activeVaultTeamShort`, `activeVaultRole`, the keyring's refusal).
class TeamState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const qevkit::TeamVaultSummary& vault() const { return vault_; }
    std::int64_t vaultTeamCount() const { return vault_.teamCount; }
    const std::string& activeVaultTeamShort() const { return vault_.activeTeamShort; }
    const std::string& activeVaultRole() const { return vault_.activeRole; }
    std::optional<std::int32_t> vaultUnreadable() const { return vault_.unreadable; }
    qevkit::TeamEnrolmentReading enrolmentReading() const { return vault_.reading(); }
    bool setVault(qevkit::TeamVaultSummary vault);

signals:
    void vaultChanged();

private:
    qevkit::TeamVaultSummary vault_;
};

}  // namespace vantorel
