#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/records/qev_finding_item.h"

namespace qevkit {

// The result of one reviewer seat in one review. name to error are fixed
// once built; the rest may be filled in later.
struct QevMemberResult {
    std::string name;  // the seat's name as the worker keys it; also its id
    bool ran = false;
    std::string verdict;
    std::string summary;
    std::vector<QevFindingItem> findings;  // in the seat's order
    std::optional<std::string> error;
    std::optional<std::string> model;
    std::optional<std::string> provider;
    std::optional<std::string> effort;
    std::optional<double> costUSD;
    std::optional<std::string> costSource;
    std::optional<std::int64_t> durationMs;
    bool refused = false;

    const std::string& id() const { return name; }
    bool operator==(const QevMemberResult&) const = default;
};

}  // namespace qevkit
