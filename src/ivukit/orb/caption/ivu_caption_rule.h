#pragma once
#include <optional>
#include <string>

#include "ivukit/orb/placement/ivu_orb_geometry.h"

namespace ivukit {

// Where the caption card goes: on the side of the orb facing the middle of
// the visible frame, aligned with one of the orb's edges, kept inside the
// frame (y up).
namespace IvuCaptionPlacement {
inline constexpr double gap = 12;
IvuRect frame(IvuSize card, const IvuRect& orb, const IvuRect& visible);
}  // namespace IvuCaptionPlacement

// When the caption shows: the orb shows, the line is not blank, and the
// voice speaks or stopped strictly less than four seconds ago.
namespace IvuCaptionRule {
inline constexpr double linger = 4;
bool shows(bool orbShowing, bool speaking, const std::optional<std::string>& line,
           std::optional<double> stoppedSpeakingAt, double now);
}  // namespace IvuCaptionRule

// The caption panel's memory of the voice, fed on every change; times are
// seconds on one clock.
class IvuCaptionTracker {
public:
    struct Decision {
        std::optional<std::string> show;     // the line to show; none hides
        std::optional<double> recheckAfter;  // seconds until a fresh update is due
    };

    Decision update(const std::optional<std::string>& line, bool speaking, bool orbShowing, double now);
    // The scheduled re-check ran.
    void recheckRan() { recheckPending_ = false; }
    const std::optional<std::string>& lastLine() const { return lastLine_; }

private:
    std::optional<std::string> lastLine_;
    bool wasSpeaking_ = false;
    std::optional<double> stoppedAt_;
    bool recheckPending_ = false;
};

}  // namespace ivukit
