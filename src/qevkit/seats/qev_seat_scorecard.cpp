/*
 * Counts, for each seat, the distinct findings it raised across reviews and how many of them each
 * current verdict kind covers. Findings are keyed by review, seat and finding key. Verdicts from
 * the ledger are matched against those keys, and the seats come back in canonical order.
 */
#include "qevkit/seats/qev_seat_scorecard.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "qevkit/review/qev_review.h"
#include "qevkit/verdicts/qev_seat_verdict_ledger.h"
#include "qevkit/verdicts/unicode_text.h"

namespace qevkit::QevSeatScorecard {

std::string findingKey(const QevFindingItem& item) {
    // A fingerprint made only of whitespace counts as none, so the item's id becomes the key.
    if (item.fingerprint) {
        const auto trimmed = UnicodeText::trimmed(*item.fingerprint);
        if (!trimmed.empty()) return std::string(trimmed);
    }
    return item.id();
}

namespace {

// These overloads let one template walk both spans of reviews and spans of review pointers.
const QevReview& deref(const QevReview& review) { return review; }
const QevReview& deref(const QevReview* review) { return *review; }

template <class Reviews>
std::vector<QevSeatScore> scoreOf(const Reviews& reviews, std::span<const QevSeatVerdict> verdicts) {
    using IdentitySet = std::unordered_set<QevSeatVerdictIdentity, QevSeatVerdictIdentityHash>;
    std::unordered_map<std::string, IdentitySet> raised;
    for (const auto& entry : reviews) {
        const QevReview& review = deref(entry);
        for (const auto& member : review.members) {
            // Seat names are trimmed and lowercased, so "Alpha " and "alpha" count as one seat;
            // unnamed seats and members without findings are skipped.
            std::string seat = UnicodeText::lowercased(UnicodeText::trimmed(member.name));
            if (seat.empty() || member.findings.empty()) continue;
            auto& set = raised[seat];
            // The set collapses repeats: two findings with the same key in one review count once.
            for (const auto& finding : member.findings) set.insert(QevSeatVerdictIdentity(review.id, seat, findingKey(finding)));
        }
    }
    // With nothing raised, the verdicts are not read at all.
    if (raised.empty()) return {};

    std::unordered_map<QevSeatVerdictIdentity, QevSeatVerdictKind, QevSeatVerdictIdentityHash> judged;
    for (const auto& verdict : QevSeatVerdictLedger::current(verdicts))
        judged[QevSeatVerdictIdentity(verdict)] = verdict.verdict;

    std::vector<const std::string*> seats;
    seats.reserve(raised.size());
    for (const auto& [seat, identities] : raised) seats.push_back(&seat);
    // The map has no order, so the seats are sorted to keep the output stable.
    std::sort(seats.begin(), seats.end(),
              [](const std::string* a, const std::string* b) { return UnicodeText::canonicalLess(*a, *b); });

    std::vector<QevSeatScore> scores;
    scores.reserve(seats.size());
    for (const std::string* seat : seats) {
        const auto& identities = raised.at(*seat);
        QevSeatScore score{*seat, static_cast<std::int64_t>(identities.size()), 0, 0, 0, 0};
        for (const auto& identity : identities) {
            const auto it = judged.find(identity);
            // Verdicts count only for findings that were raised. An unjudged finding adds to the
            // raised count alone, and a verdict on a finding that no seat raised is ignored.
            if (it == judged.end()) continue;
            switch (it->second) {
                case QevSeatVerdictKind::confirmed: ++score.confirmed; break;
                case QevSeatVerdictKind::refuted: ++score.refuted; break;
                case QevSeatVerdictKind::artifact: ++score.artifact; break;
                case QevSeatVerdictKind::retracted: ++score.retracted; break;
            }
        }
        scores.push_back(std::move(score));
    }
    return scores;
}

}  // namespace

std::vector<QevSeatScore> score(std::span<const QevReview> reviews, std::span<const QevSeatVerdict> verdicts) {
    return scoreOf(reviews, verdicts);
}

std::vector<QevSeatScore> score(std::span<const QevReview* const> reviews, std::span<const QevSeatVerdict> verdicts) {
    return scoreOf(reviews, verdicts);
}

}  // namespace qevkit::QevSeatScorecard
