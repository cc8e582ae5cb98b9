/*
 * Turns per-seat verdict scores into what the seat scorecard strip shows, and decides what the
 * seats row says about the verdict trail. presentation decides whether the strip has rows at all.
 * rows puts the four seats first and other keys after them. rate, coverage, tallies, segments and
 * the colour helpers each derive one part of a row from its QevSeatScore, and spokenRow joins rate
 * and coverage into one sentence. QevSeatVerdictNoticeCopy::choose picks between the notices and
 * the strip, and its Choice carries a trailComplete flag of the kind presentation takes.
 */
#include "qevkit/findings/cards/seat_scorecard_copy.h"

#include <algorithm>
#include <cmath>

#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/seatviews/seat_verdict_flow.h"

namespace qevkit {

namespace QevSeatScorecardCopy {

namespace {

// Strips ASCII whitespace from both ends and lowercases ASCII bytes only, so bytes of multi-byte
// UTF-8 sequences pass through untouched. An empty or all-whitespace key gives an empty string,
// e.g. " \t" gives "".
std::string trimmedLower(const std::string& key) {
    const auto first = key.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = key.find_last_not_of(" \t\r\n");
    std::string out = key.substr(first, last - first + 1);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return out;
}

// Uppercases the first byte only when it is ASCII, so a key that starts with a multi-byte
// character keeps it. The rest of the key is never changed.
std::string capitalisedFirst(std::string key) {
    if (!key.empty() && static_cast<unsigned char>(key[0]) < 0x80)
        key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    return key;
}

}  // namespace

Presentation presentation(std::span<const QevSeatScore> scores, bool trailComplete) {
    if (scores.empty()) return Presentation::empty;
    // Unread records may hold verdicts, so zero judged counts over a partial trail are not taken
    // as proof that nothing was judged.
    if (!trailComplete) return Presentation::scored;
    const bool anyJudged = std::any_of(scores.begin(), scores.end(), [](const auto& s) { return s.judged() > 0; });
    return anyJudged ? Presentation::scored : Presentation::unjudged;
}

std::vector<QevSeatScorecardRow> rows(std::span<const QevSeatScore> scores) {
    std::vector<QevSeatScorecardRow> seats, others;
    for (const auto& score : scores) {
        // The key is trimmed and lowercased only for the seat lookup, so " X " and "x" find the
        // same seat. The row's id still reads the raw key in score.seat.
        if (auto seat = reviewSeatFromMemberKey(trimmedLower(score.seat))) {
            seats.push_back({seat, std::string(displayName(*seat)), score});
        } else {
            others.push_back({std::nullopt, capitalisedFirst(score.seat), score});
        }
    }
    std::vector<QevSeatScorecardRow> out;
    // Walking kAllReviewSeats fixes the seat order. Because find_if returns the first match, a
    // seat named by two keys gets one row with the earlier score, and the later score is left out.
    for (ReviewSeat seat : kAllReviewSeats) {
        auto it = std::find_if(seats.begin(), seats.end(), [&](const auto& r) { return r.seat == seat; });
        if (it != seats.end()) out.push_back(*it);
    }
    // std::string compares as unsigned bytes, which is code-point order for UTF-8. stable_sort
    // keeps rows with equal names in input order.
    std::stable_sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    out.insert(out.end(), others.begin(), others.end());
    return out;
}

std::string rate(const QevSeatScore& score) {
    const L10n& l = L10n::shared();
    const std::int64_t judged = score.judged();
    if (judged == 0) return l.t("vl.qev.notJudged");
    // judged is nonzero here, so the division is defined. Worked example: 1 refuted of 8 judged is
    // 12.5, which llround rounds away from zero to 13.
    const double percent = static_cast<double>(score.refuted) / static_cast<double>(judged) * 100.0;
    return l.t("vl.qev.ofJudgedRefuted", {{"refuted", std::to_string(score.refuted)},
                                          {"judged", std::to_string(judged)},
                                          {"arg3", std::to_string(std::llround(percent))}});
}

std::string coverage(const QevSeatScore& score) {
    const L10n& l = L10n::shared();
    if (score.raised < 1) return l.t("vl.qev.noFindingsRaised");
    // If judged exceeds raised, left is negative, and the next check treats that the same as all
    // judged.
    const std::int64_t left = score.raised - score.judged();
    if (left < 1) return l.t("vl.qev.raisedAllJudged", {{"raised", std::to_string(score.raised)}});
    return l.t("vl.qev.raisedNotYetJudged",
               {{"raised", std::to_string(score.raised)}, {"unjudged", std::to_string(left)}});
}

std::vector<Tally> tallies(const QevSeatScore& score) {
    std::vector<Tally> out;
    // Kinds are emitted in kAllSeatVerdictKinds order. A kind whose count is zero or below is left
    // out, so the result may be empty.
    for (QevSeatVerdictKind kind : kAllSeatVerdictKinds) {
        std::int64_t count = 0;
        switch (kind) {
            case QevSeatVerdictKind::confirmed: count = score.confirmed; break;
            case QevSeatVerdictKind::refuted: count = score.refuted; break;
            case QevSeatVerdictKind::artifact: count = score.artifact; break;
            case QevSeatVerdictKind::retracted: count = score.retracted; break;
        }
        if (count > 0) out.push_back({kind, count});
    }
    return out;
}

std::vector<Segment> segments(const QevSeatScore& score) {
    const std::int64_t judged = score.judged();
    // With nothing judged this returns no segments instead of dividing by zero. Each fraction is
    // the kind's count over judged, e.g. 3 confirmed of 4 judged gives 0.75.
    if (judged <= 0) return {};
    std::vector<Segment> out;
    for (const Tally& tally : tallies(score))
        out.push_back({tally.kind, static_cast<double>(tally.count) / static_cast<double>(judged)});
    return out;
}

std::string spokenRow(const QevSeatScorecardRow& row) {
    return row.name + ": " + rate(row.score) + ". " + coverage(row.score) + ".";
}

ColorToken kindColor(QevSeatVerdictKind kind) { return verdictColor(kind); }

ColorToken rowColor(const QevSeatScorecardRow& row) { return row.seat ? color(*row.seat) : Theme::vantorMuted; }

std::string rowGlyph(const QevSeatScorecardRow& row) {
    // Rows that name no seat get a fixed question-mark symbol name.
    return row.seat ? std::string(glyph(*row.seat)) : std::string("questionmark.circle");
}

ColorToken rateColor(const QevSeatScore& score) { return score.judged() >= 1 ? Theme::beacon : Theme::vantorMuted; }

}  // namespace QevSeatScorecardCopy

namespace QevSeatVerdictNoticeCopy {

std::string partial(std::int64_t unreadable) {
    // The count chooses the plural form and is also formatted for the current locale as the
    // "count" argument.
    return L10n::shared().plural("vl.findingsReview.verdictPartial", unreadable,
                                 {{"count", L10nFormat::number(unreadable, L10nFormat::currentLocale())}});
}

Choice choose(const std::optional<std::string>& storeError, std::int64_t unreadable) {
    // The error is checked before the unreadable count, so it wins even when records were also
    // unreadable. Both the unavailable and partial choices mark the trail incomplete.
    if (storeError) return {Choice::Kind::unavailable, *storeError, false};
    if (unreadable >= 1) return {Choice::Kind::partial, partial(unreadable), false};
    return {Choice::Kind::strip, {}, true};
}

std::string unavailableBody(const std::string& reason) {
    return L10n::shared().t("vl.findingsReview.verdictHiddenBody", {{"reason", reason}});
}

}  // namespace QevSeatVerdictNoticeCopy

}  // namespace qevkit
