#pragma once
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

// One project as it stands now.
struct IvuAwayProject {
    std::string name;
    std::optional<qevkit::HonestState::Kind> kind;  // none: not measured
    int newHighs = 0;
    std::optional<std::string> highSeverity;
    bool operator==(const IvuAwayProject&) const = default;
};

using IvuAwayBaseline = std::map<std::string, std::optional<qevkit::HonestState::Kind>>;

// The one sentence that tells a returning user what changed: loudest change
// first, and which projects cannot be vouched for.
namespace IvuAwayLine {
std::optional<std::string> line(const IvuAwayBaseline& before, const std::vector<IvuAwayProject>& now,
                                const qevkit::L10n& l10n = qevkit::L10n::shared());
}  // namespace IvuAwayLine

// When the user left and how every project stood then.
class IvuAwayTracker {
public:
    using Clock = std::chrono::system_clock;
    static constexpr double defaultThreshold = 1200;  // seconds

    explicit IvuAwayTracker(double threshold = defaultThreshold) : threshold_(threshold) {}

    // The first departure and its baseline stand until the return.
    void leave(Clock::time_point at, IvuAwayBaseline baseline);
    // Clears the departure; a line only after the threshold and a change.
    std::optional<std::string> returned(Clock::time_point at, const std::vector<IvuAwayProject>& now,
                                        const qevkit::L10n& l10n = qevkit::L10n::shared());

    std::optional<Clock::time_point> leftAt() const { return leftAt_; }
    const IvuAwayBaseline& baseline() const { return baseline_; }

private:
    double threshold_;
    std::optional<Clock::time_point> leftAt_;
    IvuAwayBaseline baseline_;
};

}  // namespace ivukit
