#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

class L10n;
namespace QevService {
class CanonicalRootCache;
}
struct QevReview;

// One watch root's line in the review tab: its name, how many reviews it
// has, when the newest was made and where that newest review stands.
struct SettingsRepoRow {
    // Ordered by raw value; only the newest review decides.
    enum class Standing { neverOpened = 0, partial = 1, withFindings = 2, clean = 3 };

    std::string root;  // as configured; the row's identity
    std::string name;  // the last folder of `root`
    int reviewCount = 0;
    std::optional<TimePoint> newest;
    Standing standing = Standing::neverOpened;

    const std::string& id() const { return root; }
    bool operator==(const SettingsRepoRow&) const = default;

    // One row per root, in the roots' order (duplicates give duplicates);
    // a review belongs to a root as the review console's filter says.
    static std::vector<SettingsRepoRow> rows(const std::vector<std::string>& roots,
                                             const std::vector<QevReview>& reviews,
                                             QevService::CanonicalRootCache& canonical);
    // "never", or "newest <weekday day month · HH:mm>" in `timeZone` and the
    // active language's locale.
    std::string newestLine(std::string_view timeZone, const L10n& l10n) const;

    static std::optional<Standing> standingFromRaw(int raw);
    static std::string accessibilityWordKey(Standing standing);
    static std::string accessibilityWord(Standing standing, const L10n& l10n);
};

}  // namespace qevkit
