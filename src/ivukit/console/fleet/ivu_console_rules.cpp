/*
 * Small console rules: which honest kind stands for the whole fleet, and which words name the
 * holder of the voice host lease when this process is not hosting.
 */
#include "ivukit/console/fleet/ivu_console_rules.h"

#include "ivukit/voice/host/ivu_host_lease.h"

namespace ivukit {

HonestKind fleetKindOf(const IvuFactSheet& sheet) {
    for (const IvuFactSheet::Project& project : sheet.projects) {
        if (!project.watched) continue;
        // Only the first watched project is consulted. An explicit kind wins. Otherwise its state
        // word is matched against each kind's word, and no match falls back to neverOpened.
        if (project.kind) return *project.kind;
        if (!project.stateWord) return HonestKind::neverOpened;
        for (HonestKind kind : {HonestKind::neverOpened, HonestKind::partiallyReviewed, HonestKind::completeClean,
                                HonestKind::completeWithFindings})
            if (qevkit::word(kind) == *project.stateWord) return kind;
        return HonestKind::neverOpened;
    }
    return HonestKind::neverOpened;
}

std::optional<std::string_view> hostElsewhereKey(const IvuHostSession::Role& role) {
    if (role.hosting) return std::nullopt;
    if (!role.holder) return "vl.ivu.host.notMeasured";
    // A holder with the console's bundle id is another copy of this application; any other holder
    // is named as the pipeline.
    if (role.holder->bundleId == IvuHostLease::consoleBundleId) return "vl.ivu.host.anotherVantorel";
    return "vl.ivu.host.qevPipeline";
}

}  // namespace ivukit
