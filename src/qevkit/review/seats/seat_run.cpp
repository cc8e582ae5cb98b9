/*
 * Works out what each of the four review seats did in one review record, from the record's member
 * results, its panel lists ("ran", "failed", expected count), its "seat: reason" fail list and,
 * for the deep seat, its own panel status. seatRunOutline picks the path: the deep seat with a
 * panel status goes through obsidianOutline, a seat with a member result through memberState, and
 * a seat with neither through absentState. seatRun then adds the member's verdict, model, cost,
 * duration, summary and findings. Seat names are matched through reviewSeatFromMemberKey
 * everywhere, and nothing is cached, so each call re-reads the record.
 */
#include "qevkit/review/seats/seat_run.h"

#include <unordered_set>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit {

namespace {

constexpr const char* kDidNotFinish = "did not finish";
constexpr const char* kDidNotRun = "did not run";
constexpr const char* kDeclined = "declined before it ran";
constexpr const char* kNotPartOfReview = "not part of this review";

// Compares through the seat key parser, so any spelling it maps to the seat counts as naming it.
bool names(std::string_view name, ReviewSeat seat) { return reviewSeatFromMemberKey(name) == seat; }

bool anyNames(const QevSharedBox<std::vector<std::string>>& list, ReviewSeat seat) {
    // A panel list the record does not carry names no seat.
    if (!list) return false;
    for (const auto& name : *list)
        if (names(name, seat)) return true;
    return false;
}

// Missing and all-blank text both come back as none, so "  " never reaches a reason.
std::optional<std::string> trimmedNonEmpty(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto t = UnicodeText::trimmed(*text);
    if (t.empty()) return std::nullopt;
    return std::string(t);
}

// The seat's reason in the panel's "seat: reason" list; the first entry for
// the seat decides, even when its reason is blank.
std::optional<std::string> failReason(const QevReview& review, ReviewSeat seat) {
    for (const auto& entry : review.failReasons()) {
        // Splits at the first colon only, so "zen: HTTP 502: bad gateway" gives the seat "zen" and
        // the reason "HTTP 502: bad gateway"; entries without a colon are skipped.
        const auto colon = entry.find(':');
        if (colon == std::string::npos) continue;
        if (!names(std::string_view(entry).substr(0, colon), seat)) continue;
        const auto reason = UnicodeText::trimmed(std::string_view(entry).substr(colon + 1));
        if (reason.empty()) return std::nullopt;
        return std::string(reason);
    }
    return std::nullopt;
}

const QevMemberResult* memberOf(const QevReview& review, ReviewSeat seat) {
    for (const auto& member : review.members)
        if (names(member.name, seat)) return &member;
    return nullptr;
}

// Precedence: a member that ran is "ran" whatever else is recorded; then a refusal reason passed
// in; otherwise the reason is the member's own error, falling back to the panel's fail list, and
// the member's refused flag picks refused or failed, each with its own fallback words.
SeatRunState memberState(const QevReview& review, ReviewSeat seat, const QevMemberResult& member,
                         const std::optional<std::string>& refusedReason) {
    if (member.ran) return SeatRunState::ran();
    if (refusedReason) return SeatRunState::refused(*refusedReason);
    auto reason = trimmedNonEmpty(member.error);
    if (!reason) reason = failReason(review, seat);
    if (member.refused) return SeatRunState::refused(reason.value_or(kDeclined));
    return SeatRunState::failed(reason.value_or(kDidNotFinish));
}

std::string seatCountText(std::int64_t n) { return std::to_string(n); }

SeatRunState absentState(const QevReview& review, ReviewSeat seat) {
    const bool obsidian = seat == ReviewSeat::obsidian;
    // With neither panel list recorded, the member count stands in for the panel. For example,
    // expected 3 with 3 members means this seat was not scheduled for the scope; with 2 members it
    // failed, with the fail-list reason or "expected 3 seats".
    if (!review.panelRan && !review.panelFailed) {
        if (obsidian) return SeatRunState::didNotRun(SeatAbsence::neverRun());
        if (!review.panelExpected) return SeatRunState::didNotRun(SeatAbsence::notRecorded());
        if (static_cast<std::int64_t>(review.members.size()) >= *review.panelExpected)
            return SeatRunState::didNotRun(SeatAbsence::notScheduled(review.scope));
        if (auto reason = failReason(review, seat)) return SeatRunState::failed(*reason);
        return SeatRunState::failed("missing from the record — the panel expected " +
                                    seatCountText(*review.panelExpected) + " seats");
    }
    // The failed list is read before the ran list, so a seat named in both counts as failed.
    if (anyNames(review.panelFailed, seat))
        return SeatRunState::failed(failReason(review, seat).value_or(kDidNotFinish));
    if (anyNames(review.panelRan, seat))
        return SeatRunState::failed("missing from the record — the panel lists it as finished but carries no result");
    // A deep seat that neither list names has never run, rather than gone missing.
    if (obsidian) return SeatRunState::didNotRun(SeatAbsence::neverRun());
    // Distinct names across both lists, trimmed and lower-cased, so "Zen" and " zen" count once.
    // Expected 3 with zizev, echo and zen listed gives 3 ≥ 3, so the seat was not scheduled; with
    // only two listed it failed, "expected 3 seats and names 2".
    std::unordered_set<std::string> listed;
    for (const auto* list : {&review.panelRan, &review.panelFailed})
        if (*list)
            for (const auto& name : **list) listed.insert(UnicodeText::lowercased(UnicodeText::trimmed(name)));
    const auto listedCount = static_cast<std::int64_t>(listed.size());
    if (!review.panelExpected || listedCount >= *review.panelExpected)
        return SeatRunState::didNotRun(SeatAbsence::notScheduled(review.scope));
    if (auto reason = failReason(review, seat)) return SeatRunState::failed(*reason);
    return SeatRunState::failed("missing from the record — the panel expected " + seatCountText(*review.panelExpected) +
                                " seats and names " + seatCountText(listedCount));
}

// Even with a member result, the panel's refusal changes the outcome only when the member neither
// ran nor refused; its reason comes from the member's error, then the status error. Without a
// member: not expected, then refused, then "ran" but no result, then failed with the status error
// or "did not run".
SeatRunOutline obsidianOutline(const QevReview& review, const ObsidianPanelStatus& status,
                               const QevMemberResult* member) {
    constexpr auto seat = ReviewSeat::obsidian;
    if (member) {
        if (member->ran || member->refused || !status.refused)
            return {memberState(review, seat, *member, std::nullopt), member};
        auto reason = trimmedNonEmpty(member->error);
        if (!reason) reason = trimmedNonEmpty(status.error);
        return {memberState(review, seat, *member, reason), member};
    }
    if (!status.expected)
        return {SeatRunState::didNotRun(
                    SeatAbsence::notPartOfReview(trimmedNonEmpty(status.reason).value_or(kNotPartOfReview))),
                nullptr};
    if (status.refused) return {SeatRunState::refused(trimmedNonEmpty(status.error).value_or(kDeclined)), nullptr};
    if (status.ran)
        return {
            SeatRunState::failed("missing from the record — its status says it ran but the record carries no result"),
            nullptr};
    return {SeatRunState::failed(trimmedNonEmpty(status.error).value_or(kDidNotRun)), nullptr};
}

}  // namespace

// The deep seat uses its panel status only when the record carries one; otherwise it takes the
// same path as the other seats.
SeatRunOutline seatRunOutline(const QevReview& review, ReviewSeat seat) {
    const QevMemberResult* member = memberOf(review, seat);
    if (seat == ReviewSeat::obsidian && review.obsidianPanel)
        return obsidianOutline(review, *review.obsidianPanel, member);
    if (!member) return {absentState(review, seat), nullptr};
    return {memberState(review, seat, *member, std::nullopt), member};
}

SeatRun seatRun(const QevReview& review, ReviewSeat seat) {
    auto outline = seatRunOutline(review, seat);
    SeatRun run;
    run.seat = seat;
    run.state = std::move(outline.state);
    const QevMemberResult* member = outline.member;
    // An absent seat keeps only its seat and state; every detail field stays empty.
    if (!member) return run;
    if (member->ran) {
        const auto verdict = UnicodeText::trimmed(member->verdict);
        // Only a member that ran keeps a verdict, and a blank or "?" verdict is dropped.
        if (!verdict.empty() && verdict != "?") run.verdict = std::string(verdict);
    }
    run.model = trimmedNonEmpty(member->model);
    run.provider = trimmedNonEmpty(member->provider);
    run.summary = trimmedNonEmpty(member->summary);
    run.costUSD = member->costUSD;
    run.durationMs = member->durationMs;
    // Cost counts as reported when a value exists and the source is missing or is anything but
    // "none" in any case; 0.0 with source "NONE" is not reported.
    run.costReported =
        member->costUSD.has_value() && (!member->costSource || UnicodeText::lowercased(*member->costSource) != "none");
    run.findings = member->findings;
    return run;
}

std::array<SeatRun, 4> seatRuns(const QevReview& review) {
    return {seatRun(review, ReviewSeat::zizev), seatRun(review, ReviewSeat::echo), seatRun(review, ReviewSeat::zen),
            seatRun(review, ReviewSeat::obsidian)};
}

// True when the record has a deep-seat panel status, a member result for it, or names it in either
// panel list.
bool recordsObsidian(const QevReview& review) {
    constexpr auto seat = ReviewSeat::obsidian;
    if (review.obsidianPanel) return true;
    for (const auto& member : review.members)
        if (names(member.name, seat)) return true;
    return anyNames(review.panelRan, seat) || anyNames(review.panelFailed, seat);
}

}  // namespace qevkit
