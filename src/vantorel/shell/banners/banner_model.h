#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/loadstate/load_state.h"
#include "vantorel/state/continuity/launch_verdict.h"

namespace vantorel {

// The banners above the destination, always in this order.
enum class Banner { environment, crashRecovery, exportFeedback };

struct BannerInputs {
    qevkit::EnvCheckState env;
    bool showCrashRecovery = false;
    std::optional<std::string> exportNote;
};

// Each banner stands while its value holds: an environment problem, the
// crash-recovery flag, a non-empty export note.
std::vector<Banner> shownBanners(const BannerInputs& inputs);

// The crash-recovery banner's texts; the "could not tell" variants when the
// launch check could not tell how the previous run ended.
struct CrashRecoveryTexts {
    std::string title;
    std::string detail;
    std::string accessibilityLabel;
    static CrashRecoveryTexts make(LaunchVerdict verdict);
    bool operator==(const CrashRecoveryTexts&) const = default;
};

}  // namespace vantorel
