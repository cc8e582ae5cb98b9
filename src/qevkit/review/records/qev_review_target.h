#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "qevkit/review/records/qev_optional_text.h"

namespace qevkit {

// What the seats of a review were handed.
struct QevReviewTarget {
    // "commit", "wave", "working-tree", or another word; may be empty.
    std::string kind;
    QevOptionalText commitShort;
    std::optional<std::int64_t> fileCount;    // files in the whole change
    std::optional<std::int64_t> commitCount;  // commits in a wave
    std::optional<std::int64_t> filesShown;   // files the seats were shown
    bool filesTruncated = false;
    bool diffTruncated = false;

    bool operator==(const QevReviewTarget&) const = default;
};

}  // namespace qevkit
