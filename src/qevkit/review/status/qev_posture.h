#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qevkit {

struct QevReview;

// How many of a list of reviews some seat measured.
struct QevPostureCoverage {
    std::int64_t measured = 0;
    std::int64_t total = 0;
    bool operator==(const QevPostureCoverage&) const = default;
};

// One number for how serious the open findings are: 100 down to 0.
namespace QevPosture {

inline constexpr std::int64_t baseline = 100;

// By the word upper-cased, not trimmed: CRITICAL 20, HIGH 15, MED and
// MEDIUM 5, LOW 1; any other word and no word 0.
std::int64_t severityWeight(std::optional<std::string_view> severity);

// 100 less the weight of every finding of every member of every open
// review (lifecycle absent, created or acknowledged), held to 0...100.
std::int64_t calculatePostureScore(const std::vector<QevReview>& findings);

// The score of `scoring`, but only when some seat of `measuredOver` ran:
// reviews no seat measured get no score at all.
std::optional<std::int64_t> measuredPostureScore(const std::vector<QevReview>& scoring,
                                                 const std::vector<QevReview>& measuredOver);

QevPostureCoverage postureCoverage(const std::vector<QevReview>& measuredOver);

}  // namespace QevPosture

}  // namespace qevkit
