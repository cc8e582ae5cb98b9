#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace qevkit {

// One compiled ICU expression of a drift check, searched over UTF-8 text
// with a deadline: the engine is asked to stop while matching, so a pattern
// that backtracks without end cannot hold a check past its budget.
class DriftTextSearch {
public:
    using Deadline = std::chrono::steady_clock::time_point;
    enum class Outcome { finished, timedOut, failed };

    // None when the expression does not compile.
    static std::unique_ptr<DriftTextSearch> compile(std::string_view expression);
    ~DriftTextSearch();
    DriftTextSearch(const DriftTextSearch&) = delete;
    DriftTextSearch& operator=(const DriftTextSearch&) = delete;

    // Every non-overlapping match in order: `onMatch(start, end)` in bytes.
    Outcome forEachMatch(std::string_view text, Deadline deadline,
                         const std::function<void(std::size_t, std::size_t)>& onMatch) const;
    // Whether it matches anywhere (no deadline: for short lines).
    bool foundIn(std::string_view text) const;

    // Every character an expression would read as syntax, escaped.
    static std::string escaped(std::string_view literal);

private:
    explicit DriftTextSearch(std::unique_ptr<icu::RegexPattern> pattern);
    std::unique_ptr<icu::RegexPattern> pattern_;
};

}  // namespace qevkit
