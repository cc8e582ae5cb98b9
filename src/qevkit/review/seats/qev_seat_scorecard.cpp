/*
 * Counts, per seat name, the distinct findings raised across reviews and how many of them carry
 * each kind of current verdict. scoreOf first dedupes every (review, seat, key) triple in the
 * order met. It then indexes current verdicts by the same triple, tallies per seat and sorts by
 * name. Identities are string views into the records or into one deque of computed texts, and each
 * hash is taken once at construction.
 */
#include "qevkit/review/seats/qev_seat_scorecard.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/verdicts/qev_seat_verdict_ledger.h"

namespace qevkit::QevSeatScorecard {

std::string findingKey(const QevFindingItem& item) {
    // A fingerprint that is only blanks falls back to the id, as a missing one does.
    if (item.fingerprint) {
        const auto trimmed = UnicodeText::trimmed(*item.fingerprint);
        if (!trimmed.empty()) return std::string(trimmed);
    }
    return item.id();
}

namespace {

// These overloads let one template walk spans of records and spans of pointers alike.
const QevReview& deref(const QevReview& review) { return review; }
const QevReview& deref(const QevReview* review) { return *review; }

// Which finding of which seat in which review, as views into the records
// (or into `texts` for what had to be computed), so that collecting a
// hundred thousand findings copies no text it need not.
// The hash is computed once and carried along, so growing a table never
// reads the texts again.
struct FindingRef {
    std::string_view reviewID;
    std::string_view seat;
    std::string_view findingKey;
    std::size_t hash = 0;

    FindingRef(std::string_view r, std::string_view s, std::string_view k) : reviewID(r), seat(s), findingKey(k) {
        std::hash<std::string_view> h;
        hash = h(reviewID);
        hash ^= h(seat) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
        hash ^= h(findingKey) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    }
    // The stored hash is compared first, so most unequal refs are rejected without reading any
    // text.
    bool operator==(const FindingRef& o) const {
        return hash == o.hash && reviewID == o.reviewID && seat == o.seat && findingKey == o.findingKey;
    }
};

struct FindingRefHash {
    std::size_t operator()(const FindingRef& f) const noexcept { return f.hash; }
};

template <class Reviews>
std::vector<QevSeatScore> scoreOf(const Reviews& reviews, std::span<const QevSeatVerdict> verdicts) {
    std::size_t total = 0;
    for (const auto& entry : reviews)
        for (const auto& member : deref(entry).members) total += member.findings.size();
    // A deque keeps earlier elements in place when it grows at the end, so views into texts stay
    // valid.
    std::deque<std::string> texts;
    // Identities compare in composed form (NFC), like the verdict store's
    // file names: a text beyond ASCII is composed once, into `texts`.
    const auto composed = [&](std::string_view text) -> std::string_view {
        if (UnicodeText::isAscii(text)) return text;
        return texts.emplace_back(UnicodeText::nfc(text));
    };
    // Each raised finding once, as met. Duplicates are told apart by an
    // open-addressed table of positions in `order`: one flat array instead
    // of a node per finding.
    std::vector<FindingRef> order;
    order.reserve(total);
    // capacity is a power of two of at least twice the total, with a minimum of 16. Masking
    // therefore replaces modulo, and the table stays at most half full. With 20 findings the
    // capacity steps 16, 32, 64.
    std::size_t capacity = 16;
    while (capacity < total * 2) capacity *= 2;
    constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    std::vector<std::uint32_t> slots(capacity, kEmpty);
    auto insert = [&](FindingRef ref) {
        // Linear probing: an empty slot takes the next position in order, and a slot holding an
        // equal ref means the finding was already met.
        for (std::size_t at = ref.hash & (capacity - 1);; at = (at + 1) & (capacity - 1)) {
            if (slots[at] == kEmpty) {
                slots[at] = static_cast<std::uint32_t>(order.size());
                order.push_back(ref);
                return;
            }
            if (order[slots[at]] == ref) return;
        }
    };
    for (const auto& entry : reviews) {
        const QevReview& review = deref(entry);
        for (const auto& member : review.members) {
            if (member.findings.empty()) continue;
            // Seat names are trimmed, lower-cased and composed, and a blank name is skipped. The
            // owned string goes into texts so that the views can point at it.
            std::string seatName = UnicodeText::nfc(UnicodeText::lowercased(UnicodeText::trimmed(member.name)));
            if (seatName.empty()) continue;
            const std::string_view seat = texts.emplace_back(std::move(seatName));
            const std::string_view reviewID = composed(review.id);
            for (const auto& finding : member.findings) {
                std::string_view key;
                if (finding.fingerprint && !UnicodeText::trimmed(*finding.fingerprint).empty())
                    key = composed(UnicodeText::trimmed(*finding.fingerprint));
                else
                    key = composed(texts.emplace_back(finding.id()));
                insert(FindingRef{reviewID, seat, key});
            }
        }
    }
    // No findings at all gives no scores, and the ledger is not read.
    if (order.empty()) return {};

    const auto current = QevSeatVerdictLedger::current(verdicts);
    std::unordered_map<FindingRef, QevSeatVerdictKind, FindingRefHash> judged;
    judged.reserve(current.size());
    for (const auto& verdict : current) {
        std::string_view seat = verdict.seat;
        // Verdict seats are lower-cased, with a copy made only when that changes them.
        if (UnicodeText::lowercased(seat) != seat) seat = texts.emplace_back(UnicodeText::lowercased(seat));
        // emplace keeps the first verdict for a triple if current yields duplicates.
        judged.emplace(FindingRef{composed(verdict.reviewID), composed(seat), composed(verdict.findingKey)},
                       verdict.verdict);
    }

    std::unordered_map<std::string_view, QevSeatScore> bySeat;
    for (const auto& ref : order) {
        auto [it, inserted] = bySeat.try_emplace(ref.seat);
        QevSeatScore& score = it->second;
        if (inserted) score.seat = std::string(ref.seat);
        // Each distinct finding counts as raised once; one with no matching verdict adds nothing
        // else.
        ++score.raised;
        const auto verdict = judged.find(ref);
        if (verdict == judged.end()) continue;
        switch (verdict->second) {
            case QevSeatVerdictKind::confirmed: ++score.confirmed; break;
            case QevSeatVerdictKind::refuted: ++score.refuted; break;
            case QevSeatVerdictKind::artifact: ++score.artifact; break;
            case QevSeatVerdictKind::retracted: ++score.retracted; break;
        }
    }
    std::vector<QevSeatScore> scores;
    scores.reserve(bySeat.size());
    for (auto& [seat, score] : bySeat) scores.push_back(std::move(score));
    std::sort(scores.begin(), scores.end(),
              [](const QevSeatScore& a, const QevSeatScore& b) { return UnicodeText::canonicalLess(a.seat, b.seat); });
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
