#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qevkit/review/status/qev_root_health.h"

namespace qevkit {

// One chip of the watch-roots strip: the all-projects chip first, then one
// per watch root in the published order.
struct WatchRootChip {
    enum class Border { selected, alert, highlight, plain };

    std::string title;
    std::string subtitle;
    std::string path;       // empty: no path line (the all-projects chip)
    std::string root;       // as stored, for runs and the file manager; empty for all projects
    std::string filterKey;  // what choosing it sets the project filter to; empty clears
    bool selected = false;
    bool alert = false;
    bool highlightVL = false;
    std::string help;
    std::string accessibilityId;

    bool operator==(const WatchRootChip&) const = default;
    // The first matching rule wins: a selected root that is missing still
    // shows as selected.
    Border border() const;
};

// `projectFilter` is a standardised root or empty; roots are standardised
// before they are compared with it.
std::vector<WatchRootChip> watchRootChips(const std::vector<QevRootHealth>& health, std::int64_t reviewCount,
                                          const std::string& projectFilter, const std::string& home);

// The review scopes a chip's menu runs, in menu order.
inline constexpr const char* kReviewScopes[] = {"last-work", "last-commit", "last-wave"};

}  // namespace qevkit
