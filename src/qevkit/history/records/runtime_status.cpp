/*
 * Turns the tool's version answer into one sync state and renders that state as a localised line.
 * from copies the stamp fields only when a stamp is reported and picks a state only when a drift
 * check is present; otherwise the state stays NoStamp. summaryText dispatches on the variant, so
 * the state alone decides the wording.
 */
#include "qevkit/history/records/runtime_status.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/history/records/user_characters.h"

namespace qevkit::history {

KestruneRuntimeStatus KestruneRuntimeStatus::from(const KestruneVersionResponse& response) {
    KestruneRuntimeStatus status;
    status.schemaVersion = response.schemaVersion;
    // Without a stamp only schemaVersion is carried over, even if drift data came back.
    if (!response.stampPresent) return status;
    if (response.installStamp) {
        status.sourceSha = response.installStamp->sourceSha;
        status.installedAt = response.installStamp->installedAt;
    }
    if (!response.drift) return status;
    // Drift comes first; an in-sync report whose runtimeFileCount is absent or zero becomes
    // Unavailable with this fixed English reason.
    if (!response.drift->inSync)
        status.state = Drifted{response.drift->driftedCount};
    else if (response.runtimeFileCount.value_or(0) != 0)
        status.state = InSync{};
    else
        status.state = Unavailable{"drift check compared no runtime files — not measured"};
    return status;
}

KestruneRuntimeStatus KestruneRuntimeStatus::unavailable(std::string reason) {
    KestruneRuntimeStatus status;
    status.state = Unavailable{std::move(reason)};
    return status;
}

std::string KestruneRuntimeStatus::summaryText() const {
    const L10n& l10n = L10n::shared();
    if (const auto* drifted = std::get_if<Drifted>(&state))
        return l10n.t("vl.app.kestruneRuntimeDriftedFromInstall",
                      {{"count", std::to_string(drifted->count)}, {"noun", drifted->count == 1 ? "file" : "files"}});
    if (const auto* unavailable = std::get_if<Unavailable>(&state))
        return l10n.t("vl.app.kestruneRuntime", {{"reason", unavailable->reason}});
    if (std::holds_alternative<InSync>(state))
        return l10n.t("vl.app.kestruneRuntimeInSync", {{"sha", sourceSha ? UserCharacters::prefix(*sourceSha, 8)
                                                                         : l10n.t("vl.app.sourceShaNotRecorded")}});
    // Reached for NoStamp, which includes a stamp reported with no drift check.
    return l10n.t("vl.app.kestruneRuntimeNoInstallStamp");
}

}  // namespace qevkit::history
