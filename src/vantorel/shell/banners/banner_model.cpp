/*
 * Decides which banners stand and what the crash-recovery banner says. shownBanners tests the
 * three conditions in the enum's order, so the list is always environment, crash recovery, export
 * feedback. make chooses the unmeasured text variants only for an unmeasured verdict.
 */
#include "vantorel/shell/banners/banner_model.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

std::vector<Banner> shownBanners(const BannerInputs& inputs) {
    std::vector<Banner> banners;
    if (inputs.env.kind == qevkit::EnvCheckState::Kind::problem) banners.push_back(Banner::environment);
    if (inputs.showCrashRecovery) banners.push_back(Banner::crashRecovery);
    // An export note that is present but empty adds no banner, the same as no note at all.
    if (inputs.exportNote && !inputs.exportNote->empty()) banners.push_back(Banner::exportFeedback);
    return banners;
}

CrashRecoveryTexts CrashRecoveryTexts::make(LaunchVerdict verdict) {
    const auto& l10n = qevkit::L10n::shared();
    const bool unmeasured = verdict == LaunchVerdict::unmeasured;
    return {l10n.t("vl.window.batonAvailable"),
            l10n.t(unmeasured ? "vl.window.batonDetailUnmeasured" : "vl.window.batonDetail"),
            l10n.t(unmeasured ? "vl.window.batonBannerLabelUnmeasured" : "vl.window.batonBannerLabel")};
}

}  // namespace vantorel
