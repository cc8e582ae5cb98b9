#pragma once
#include <string>

namespace qevkit::QevPlainExplanation {

// A finding told in plain words: what it is, why it matters, what to do.
struct Explanation {
    std::string what;
    std::string why;
    std::string next;
    bool operator==(const Explanation&) const = default;
};

}  // namespace qevkit::QevPlainExplanation
