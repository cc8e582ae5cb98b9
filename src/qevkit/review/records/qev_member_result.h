#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/records/qev_finding_item.h"
#include "qevkit/review/records/qev_one_word_optional.h"
#include "qevkit/review/records/qev_optional_text.h"
#include "qevkit/review/records/qev_shared_text.h"

namespace qevkit {

// The result of one reviewer seat in one review. name to error are fixed
// once built; the rest may be filled in later.
struct QevMemberResult {
    QevSharedText name;  // the seat's name as the worker keys it; also its id
    bool ran = false;
    bool refused = false;  // beside `ran`: one word for both
    QevSharedText verdict;
    QevSharedText summary;                 // seats often say the same
    std::vector<QevFindingItem> findings;  // in the seat's order
    QevOptionalText error;
    QevOptionalText model;
    QevOptionalText provider;
    QevOptionalText effort;
    // One word each: not a number is "no cost", the smallest 64-bit integer
    // "no duration".
    QevOneWordOptional<double> costUSD;
    QevOptionalText costSource;
    QevOneWordOptional<std::int64_t> durationMs;

    const std::string& id() const { return name.str(); }
    bool operator==(const QevMemberResult&) const = default;
};

}  // namespace qevkit
