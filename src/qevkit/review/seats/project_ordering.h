#pragma once
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/seats/honest_state.h"

namespace qevkit {

// The one order in which every screen lists projects: review set up first,
// the ones that most need the user on top, then by severity, recency and
// name, so a project in one situation sits in one place everywhere.
namespace ProjectOrdering {

struct Key {
    bool watched = false;
    bool hasReviewSetUp = false;
    std::optional<HonestState::Kind> kind;  // of the latest record; none when unknown
    int severity = 0;                       // larger is more severe
    std::optional<TimePoint> newest;        // the latest record's creation time
    std::string name;
    bool hasRecords = false;

    // Watched: the kind's alarm rank (3 without a kind); unwatched: always 3.
    int rank() const;
    // Records wait for a project nobody watches.
    bool recordsWaiting() const { return !watched && hasRecords; }

    bool operator==(const Key&) const = default;
};

bool precedes(const Key& a, const Key& b);

// Stable: items whose keys tie keep their order. Each key is computed once.
template <class Item, class KeyOf>
std::vector<Item> sorted(std::vector<Item> items, KeyOf keyOf) {
    std::vector<std::pair<Key, std::size_t>> keyed;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) keyed.emplace_back(keyOf(items[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return precedes(a.first, b.first); });
    std::vector<Item> out;
    out.reserve(items.size());
    for (const auto& [key, index] : keyed) out.push_back(std::move(items[index]));
    return out;
}

}  // namespace ProjectOrdering

}  // namespace qevkit
