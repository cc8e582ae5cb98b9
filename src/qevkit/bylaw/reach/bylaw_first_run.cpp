/*
 * Turns a reach snapshot into the bylaw screen's next step and its first-run card, taking the
 * first case that matches in a fixed order. BylawFirstRun::resolve takes its button titles from
 * BylawPrimaryAction::resolve, so the card and the button agree, and then clears the secondary
 * title on the checking and holding cards.
 */
#include "qevkit/bylaw/reach/bylaw_first_run.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

BylawPrimaryAction BylawPrimaryAction::resolve(const BylawReachSnapshot& reach) {
    const L10n& l = L10n::shared();
    // The order matters: unmeasured comes before drift, and drift before unreached, so a snapshot
    // with both drifted and unreached rows offers repair first.
    if (!reach.measured()) return {Kind::verify, l.t("vl.bylaw.checkReach"), std::nullopt};
    if (reach.driftedCount() >= 1)
        return {Kind::repair, l.t("vl.bylaw.repairDrifted", {{"driftedCount", std::to_string(reach.driftedCount())}}),
                std::nullopt};
    // Only the install step carries a secondary title, the preview of what will be written.
    if (reach.notReachedCount() >= 1)
        return {Kind::install, l.plural("vl.bylaw.firstRun.installTo", reach.notReachedCount()),
                l.t("vl.bylaw.previewWhatGetsWritten")};
    // A need() of zero means no target is both enabled and present, so there is nothing to install
    // or check and editing is offered instead.
    if (reach.need() == 0) return {Kind::edit, l.t("vl.bylaw.editTheLaw"), std::nullopt};
    return {Kind::verify, l.t("vl.bylaw.surface.reVerify"), std::nullopt};
}

BylawFirstRun BylawFirstRun::resolve(const BylawReachSnapshot& reach) {
    const L10n& l = L10n::shared();
    const BylawPrimaryAction action = BylawPrimaryAction::resolve(reach);
    BylawFirstRun out;
    out.primaryTitle = action.title;
    out.secondaryTitle = action.secondaryTitle;
    if (!reach.measured()) {
        out.kind = Kind::checking;
        out.title = l.t("vl.bylaw.readingWhereYourLawReached");
        out.bodyText = l.t("vl.bylaw.firstRun.checkingBody");
        out.secondaryTitle = std::nullopt;
    } else if (reach.vendorCount() == 0) {
        out.kind = Kind::noVendors;
        out.title = l.t("vl.bylaw.noAgentToolsToInstall");
        out.bodyText = l.t("vl.bylaw.firstRun.noVendorsBody");
    } else if (reach.driftedCount() >= 1) {
        out.kind = Kind::drifted;
        out.title = l.plural("vl.bylaw.firstRun.driftedTitle", reach.driftedCount());
        out.bodyText = l.t("vl.bylaw.firstRun.driftedBody");
    } else if (reach.notReachedCount() >= 1 && reach.ok() == 0) {
        out.kind = Kind::neverInstalled;
        out.title = l.t("vl.bylaw.yourLawIsWrittenBut");
        out.bodyText =
            l.t("vl.bylaw.firstRun.neverInstalledBody", {{"need", std::to_string(reach.need())}, {"total", "5"}}) +
            " " + l.t("vl.bylaw.installingWritesOneMarkedBlock");
    } else if (reach.notReachedCount() >= 1) {
        out.kind = Kind::neverInstalled;
        out.title = l.plural("vl.bylaw.firstRun.notReachedTitle", reach.notReachedCount());
        out.bodyText = l.t("vl.bylaw.installingWritesOneMarkedBlock");
    } else {
        out.kind = Kind::holding;
        out.title = l.t("vl.bylaw.everyToolHasTheCurrent");
        out.bodyText = l.t("vl.bylaw.firstRun.holdingBody", {{"summary", reach.summaryLine()}});
        out.secondaryTitle = std::nullopt;
    }
    return out;
}

}  // namespace qevkit
