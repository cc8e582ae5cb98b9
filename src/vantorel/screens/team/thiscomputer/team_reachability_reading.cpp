/*
 * Maps an optional cloud probe to its wording: a ready probe reads reachable in the signal tone,
 * an unavailable one reads unreachable in the beacon tone, and both carry the probe's detail as
 * the note.
 */
#include "vantorel/screens/team/thiscomputer/team_reachability_reading.h"

#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

TeamReachabilityReading TeamReachabilityReading::resolve(const std::optional<qevkit::TeamCloudProbeResult>& probe) {
    using Status = qevkit::TeamCloudProbeResult::Status;
    if (probe && probe->status == Status::ready) return {"reachable", qevkit::Theme::signal, false, probe->detail};
    if (probe && probe->status == Status::unavailable)
        return {"unreachable", qevkit::Theme::beacon, false, probe->detail};
    // Any other status, or no probe at all, gets a hollow dot in the unverified tone and the
    // localized note in place of a detail.
    return {"not checked yet", qevkit::StateColor::unverified, true,
            qevkit::L10n::shared().t("vl.team.nothingIsSentUntilYou")};
}

}  // namespace vantorel
