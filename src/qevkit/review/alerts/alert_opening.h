#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/alerts/alert_item.h"

namespace qevkit {

// Where opening an alert row leads: nowhere, the settings window, or a
// destination by route name (an older name included), with the review
// screens focused on the row's project for a review row.
struct AlertOpening {
    enum class Kind { nothing, settings, route };
    Kind kind = Kind::nothing;
    std::string route;
    std::optional<std::string> focusRoot;  // standardised watch root
    bool operator==(const AlertOpening&) const = default;

    static AlertOpening of(const AlertItem& row, const std::vector<std::string>& watchRoots, const std::string& home);

    // The watch root a review row's title names: the project is what follows
    // the last em dash; a root matches when its folder name equals it or is
    // contained in it (either case), or when both name "oxtrel".
    static std::optional<std::string> focusRootFor(const std::string& title, const std::vector<std::string>& watchRoots,
                                                   const std::string& home);
};

}  // namespace qevkit
