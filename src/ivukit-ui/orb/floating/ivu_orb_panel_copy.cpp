/*
 * Fills the panel texts from localisation keys. The accessibility, placement and size texts are
 * lambdas, so their keys are looked up each time they are called rather than once here.
 */
#include "ivukit-ui/orb/floating/ivu_orb_panel_copy.h"

namespace ivukitui {

IvuOrbPanelCopy IvuOrbPanelCopy::localised(const qevkit::L10n& l10n) {
    IvuOrbPanelCopy copy;
    copy.open = l10n.t("qev.ivuOrb.open");
    copy.hide = l10n.t("qev.ivuOrb.hide");
    copy.hideWhileListening = l10n.t("qev.ivuOrb.hideWhileListening");
    copy.settings = l10n.t("qev.ivuOrb.settings");
    copy.listening = l10n.t("qev.ivuOrb.listening");
    copy.stopListening = l10n.t("qev.ivuOrb.stopListening");
    // The lambdas keep a pointer to the L10n object, not a copy, so that object must outlive the
    // returned copy and every copy made from it.
    const qevkit::L10n* source = &l10n;
    copy.accessibility = [source](const std::string& state) {
        return source->t("qev.ivuOrb.accessibility", {{"state", state}});
    };
    copy.position = l10n.t("qev.ivuOrb.position");
    copy.placement = [source](ivukit::IvuOrbPlacement mode) {
        return source->t(ivukit::IvuOrbPlacements::titleKey(mode));
    };
    copy.size = l10n.t("qev.ivuOrb.size");
    copy.sizeWord = [source](ivukit::IvuOrbSize size) { return source->t(ivukit::IvuOrbSizes::titleKey(size)); };
    return copy;
}

}  // namespace ivukitui
