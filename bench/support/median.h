#pragma once
// The median of a benchmark's repeated timings, which one slow disk flush
// or scheduling hiccup does not move as it moves the mean. Header only.
#include <algorithm>
#include <vector>

namespace benchsupport {

inline double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::ranges::sort(values);
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

}  // namespace benchsupport
