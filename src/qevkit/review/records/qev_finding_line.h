#pragma once
#include <cstdint>

#include "qevkit/review/records/qev_one_word_optional.h"

namespace qevkit {

// A finding's line number, one word wide: a review holds one per finding.
// A line of exactly the smallest 64-bit integer reads as absent.
using QevFindingLine = QevOneWordOptional<std::int64_t>;

}  // namespace qevkit
