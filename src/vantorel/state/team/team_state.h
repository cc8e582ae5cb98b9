#pragma once
#include <QObject>
#include <cstdint>
#include <optional>
#include <string>

#include "qevkit/team/enrolment/team_enrolment_reading.h"

namespace vantorel {

// This computer's team vault as the hub last read it (`vaultTeamCount`,
// `activeVaultTeamShort`, `activeVaultRole`, the keyring's refusal) and the
// bylaw's reach over the agents' files, which the bylaw screens publish.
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

    struct BylawReach {
        bool installOK = false;
        std::int64_t ok = 0;
        std::optional<std::int64_t> need;  // none while not measured
        bool operator==(const BylawReach&) const = default;
    };
    const BylawReach& bylawReach() const { return bylaw_; }
    bool setBylawReach(BylawReach reach);

signals:
    void vaultChanged();
    void bylawReachChanged();

private:
    qevkit::TeamVaultSummary vault_;
    BylawReach bylaw_;
};

}  // namespace vantorel
