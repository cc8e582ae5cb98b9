#pragma once
#include <string>

#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/review/seats/honest_state.h"

namespace qevkit {

// How one project stands on the overview: nobody watches it, it has no
// review set up, its record is not read yet, or its newest review's honest
// state. Two standings are one when their kinds are and, for a review, its
// state.
struct OverviewStanding {
    enum class Kind { review, notWatched, noReviewSetUp, notReadYet };
    Kind kind = Kind::notReadYet;
    HonestState::Kind review = HonestState::Kind::neverOpened;  // for `review`

    static OverviewStanding of(HonestState::Kind state) { return {Kind::review, state}; }
    static OverviewStanding notWatched() { return {Kind::notWatched}; }
    static OverviewStanding noReviewSetUp() { return {Kind::noReviewSetUp}; }
    static OverviewStanding notReadYet() { return {Kind::notReadYet}; }
    bool is(HonestState::Kind state) const { return kind == Kind::review && review == state; }

    friend bool operator==(const OverviewStanding& a, const OverviewStanding& b) {
        return a.kind == b.kind && (a.kind != Kind::review || a.review == b.review);
    }

    // The upper-case heading of the standing ("NOT WATCHED", "COMPLETE · CLEAN").
    std::string overline() const;
};

// The one colour of a standing wherever the overview draws one: what nobody
// saw and what was found are blocked, a partial review is attention, a
// clean one observed, an unread record unverified.
enum class OverviewTone { observed, attention, blocked, unverified, unavailable };
OverviewTone toneOf(const OverviewStanding& standing);
ColorToken colorOf(OverviewTone tone);

}  // namespace qevkit
