/*
 * Decides where and when the caption card shows. `frame` places the card beside the orb, and
 * `shows` applies the blank-line and linger rule. The tracker keeps the last spoken line and the
 * moment speech stopped across updates, and asks its owner for one re-check timed to the end of
 * the linger.
 */
#include "ivukit/orb/caption/ivu_caption_rule.h"

#include <algorithm>

namespace ivukit {

namespace IvuCaptionPlacement {

IvuRect frame(IvuSize card, const IvuRect& orb, const IvuRect& visible) {
    const double orbMidX = orb.x + orb.width / 2;
    const double orbMidY = orb.y + orb.height / 2;
    // Example: an orb at x 900, width 80, in a frame 0 to 1440 has its middle at 940, which is
    // past 720, so the card lines up with the orb's right edge at 980 minus the card's width.
    double x = orbMidX > visible.x + visible.width / 2 ? orb.maxX() - card.width : orb.minX();
    // With y pointing up, an orb in the lower half gets the card above it, at `maxY + gap`.
    double y = orbMidY < visible.y + visible.height / 2 ? orb.maxY() + gap : orb.minY() - gap - card.height;
    x = std::max(x, visible.minX());
    y = std::max(y, visible.minY());
    // The upper clamps run last, so a card larger than the frame ends up pinned to its top and
    // right edges.
    x = std::min(x, visible.maxX() - card.width);
    y = std::min(y, visible.maxY() - card.height);
    return {x, y, card.width, card.height};
}

}  // namespace IvuCaptionPlacement

namespace IvuCaptionRule {

namespace {

bool captionBlank(const std::string& text) {
    // Only ASCII whitespace counts, and an empty string is blank because `all_of` over nothing is
    // true.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

}  // namespace

bool shows(bool orbShowing, bool speaking, const std::optional<std::string>& line,
           std::optional<double> stoppedSpeakingAt, double now) {
    if (!orbShowing || !line) return false;
    if (captionBlank(*line)) return false;
    // The comparison is strict: at exactly four seconds after speech stopped, the caption hides.
    return speaking || (stoppedSpeakingAt && now - *stoppedSpeakingAt < linger);
}

}  // namespace IvuCaptionRule

IvuCaptionTracker::Decision IvuCaptionTracker::update(const std::optional<std::string>& line, bool speaking,
                                                      bool orbShowing, double now) {
    if (speaking) {
        stoppedAt_.reset();
        // The line is only replaced while speaking and by a non-empty line, so it survives into
        // the linger even when later updates pass none.
        if (line && !line->empty()) lastLine_ = line;
    } else if (wasSpeaking_) {
        // The stop is recorded only on the edge from speaking to silence, so repeated silent
        // updates keep the first stop time.
        stoppedAt_ = now;
    }
    wasSpeaking_ = speaking;
    Decision decision;
    if (IvuCaptionRule::shows(orbShowing, speaking, lastLine_, stoppedAt_, now)) {
        decision.show = lastLine_;
        if (!speaking && stoppedAt_ && !recheckPending_) {
            recheckPending_ = true;
            // Example: stopped at 10 and now at 11 gives 4 − 1 + 0.05 = 3.05 s, landing just past
            // the linger's end. The 0.05 floor keeps the delay positive, and no further delay is
            // asked for until `recheckRan` clears the flag.
            decision.recheckAfter = std::max(IvuCaptionRule::linger - (now - *stoppedAt_) + 0.05, 0.05);
        }
        return decision;
    }
    // A linger cut short by the orb going away does not come back with it.
    if (!speaking && stoppedAt_ && !orbShowing) stoppedAt_.reset();
    return decision;
}

}  // namespace ivukit
