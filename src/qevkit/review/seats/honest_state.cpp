/*
 * Derives one outcome state per review record, and maps each kind to its glyph, localised word,
 * colour and alarm rank. of() decides in a fixed order. A seed record, or one where no seat ran,
 * is never opened. A record with an incomplete panel, a cut target or only silent seats is
 * partial, and it names the seats concerned. Any other record is complete, with or without
 * findings.
 */
#include "qevkit/review/seats/honest_state.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/seats/seat_run.h"

namespace qevkit {

namespace {

// A missing member counts as silent, and so does one with no findings and a summary that is blank
// after trimming.
bool saidNothing(const QevMemberResult* member) {
    return member == nullptr || (member->findings.empty() && UnicodeText::trimmed(member->summary).empty());
}

}  // namespace

bool HonestState::isUnreasoned(const SeatRun& run) {
    return run.state.didRun() && run.findings.empty() && (!run.summary || UnicodeText::trimmed(*run.summary).empty());
}

HonestState HonestState::of(const QevReview& review) {
    if (review.isSeed()) return neverOpened(NeverOpened::seed);
    if (!review.anySeatRan()) return neverOpened(NeverOpened::noSeatRead);

    // Outlines carry the state and the member without copying findings; a
    // ran run always has its member.
    std::array<SeatRunOutline, 4> runs;
    for (std::size_t i = 0; i < runs.size(); ++i) runs[i] = seatRunOutline(review, kAllReviewSeats[i]);
    bool anyRan = false;
    bool allUnreasoned = true;
    for (const auto& run : runs) {
        if (!run.state.didRun()) continue;
        anyRan = true;
        if (!saidNothing(run.member)) allUnreasoned = false;
    }
    // Without anyRan, outlines that show no ran seat would keep the starting true and count as all
    // silent.
    allUnreasoned = anyRan && allUnreasoned;

    const bool targetCut = review.target && (review.target->filesTruncated || review.target->diffTruncated);
    const bool partialRecord = !review.panelComplete || targetCut || allUnreasoned;
    if (!partialRecord) {
        for (const auto& member : review.members)
            if (!member.findings.empty()) return completeWithFindings();
        return completeClean();
    }

    Partial partial;
    partial.panelIncomplete = !review.panelComplete;
    // Failed seats are named in kAllReviewSeats order, and obsidian is left out even when it
    // failed.
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (runs[i].state.isFailure() && kAllReviewSeats[i] != ReviewSeat::obsidian)
            partial.seatsThatDidNotReturn.emplace_back(displayName(kAllReviewSeats[i]));
    if (allUnreasoned) {
        // Example: echo and zizev ran with no findings and blank summaries, and zen and obsidian
        // did not run. seatOrder puts echo first, so the list is "Zovo", "Zizev". Indexing runs by
        // the seat's value relies on runs being filled in enum order.
        for (auto seat : seatOrder) {
            const auto& run = runs[static_cast<std::size_t>(seat)];
            if (run.state.didRun() && saidNothing(run.member)) partial.unreasonedSeats.emplace_back(displayName(seat));
        }
    }
    // The cut is kept only when the file label or the diff flag is set, so an uncut target leaves
    // targetCut empty.
    TargetCut cut{review.coverageLabel(), review.target ? review.target->diffTruncated : false};
    if (cut.files || cut.diff) partial.targetCut = std::move(cut);
    return partiallyReviewed(std::move(partial));
}

HonestState::Glyph HonestState::glyph() const {
    switch (kind_) {
        case Kind::neverOpened:
            // Only a missing record gets the dashed circle; seed and no-seat-read records share
            // the slashed one.
            return {Glyph::Kind::symbol, reason_ == NeverOpened::noRecord ? "circle.dashed" : "circle.slash"};
        case Kind::partiallyReviewed: return {Glyph::Kind::brokenRing, {}};
        case Kind::completeClean: return {Glyph::Kind::symbol, "circle"};
        case Kind::completeWithFindings: return {Glyph::Kind::symbol, "circle.fill"};
    }
    return {};
}

std::string word(HonestState::Kind kind) {
    switch (kind) {
        case HonestState::Kind::neverOpened: return L10n::shared().t("qev.state.neverOpened");
        case HonestState::Kind::partiallyReviewed: return L10n::shared().t("qev.state.partiallyReviewed");
        case HonestState::Kind::completeClean: return L10n::shared().t("qev.state.completeClean");
        case HonestState::Kind::completeWithFindings: return L10n::shared().t("qev.state.completeWithFindings");
    }
    return {};
}

ColorToken ink(HonestState::Kind kind) {
    switch (kind) {
        case HonestState::Kind::neverOpened:
        case HonestState::Kind::partiallyReviewed: return StateColor::unverified;
        case HonestState::Kind::completeClean: return StateColor::observed;
        case HonestState::Kind::completeWithFindings: return StateColor::blocked;
    }
    return StateColor::unverified;
}

int alarmRank(HonestState::Kind kind) {
    switch (kind) {
        case HonestState::Kind::neverOpened: return 3;
        case HonestState::Kind::partiallyReviewed: return 2;
        case HonestState::Kind::completeWithFindings: return 1;
        case HonestState::Kind::completeClean: return 0;
    }
    // A value outside the enum falls to the most alarming rank.
    return 3;
}

}  // namespace qevkit
