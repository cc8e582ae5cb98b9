/*
 * Orders seat verdicts deterministically and keeps the current verdict of each identity.
 * Precedence between two verdicts goes by recording time, then refuted above any other kind, then
 * the kind's raw name, then the canonical comparison of notes. The full sort keys on seat, review
 * id and finding key in composed form, and precedence breaks ties. current() keeps the
 * highest-precedence verdict per identity and returns those in the same order.
 */
#include "qevkit/verdicts/qev_seat_verdict_ledger.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "qevkit/verdicts/unicode_text.h"

namespace qevkit::QevSeatVerdictLedger {

namespace {

// A missing note compares as an empty text.
std::string_view noteText(const QevSeatVerdict& v) { return v.note ? std::string_view(*v.note) : std::string_view(); }

// A later recordedAt wins. At equal times a refuted verdict is greater, because false orders below
// true; two verdicts at the same instant, one refuted, put the refuted one above.
std::strong_ordering comparePrecedence(const QevSeatVerdict& a, const QevSeatVerdict& b) {
    if (auto c = a.recordedAt <=> b.recordedAt; c != 0) return c;
    const bool aRefuted = a.verdict == QevSeatVerdictKind::refuted;
    const bool bRefuted = b.verdict == QevSeatVerdictKind::refuted;
    if (auto c = aRefuted <=> bRefuted; c != 0) return c;
    if (auto c = rawValue(a.verdict).compare(rawValue(b.verdict)) <=> 0; c != 0) return c;
    return UnicodeText::canonicalCompare(noteText(a), noteText(b));
}

// A text in the form it is ordered by: itself when ASCII (already composed),
// otherwise its canonical composition, made once per element and not once
// per comparison.
struct OrderText {
    std::string_view original;  // points into the verdict, which outlives the sort
    std::string composed;
    bool isComposed = false;

    explicit OrderText(std::string_view text) : original(text) {
        if (!UnicodeText::isAscii(text)) {
            composed = UnicodeText::nfc(text);
            isComposed = true;
        }
    }
    std::string_view view() const { return isComposed ? std::string_view(composed) : original; }
};

struct OrderEntry {
    const QevSeatVerdict* verdict;
    OrderText seat;
    OrderText reviewID;
    OrderText findingKey;
};

}  // namespace

bool precedenceLess(const QevSeatVerdict& a, const QevSeatVerdict& b) { return comparePrecedence(a, b) < 0; }

void sortDeterministically(std::vector<QevSeatVerdict>& verdicts) {
    std::vector<OrderEntry> entries;
    entries.reserve(verdicts.size());
    // Each entry points into `verdicts`, which is not resized until the computed order is applied.
    for (const auto& v : verdicts) entries.push_back(OrderEntry{&v, OrderText(v.seat), OrderText(v.reviewID), OrderText(v.findingKey)});
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting indices instead of the verdicts leaves the entries' pointers valid; stable_sort
    // keeps input order among entries equal on every key.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
        const auto& a = entries[i];
        const auto& b = entries[j];
        if (auto c = a.seat.view().compare(b.seat.view()); c != 0) return c < 0;
        if (auto c = a.reviewID.view().compare(b.reviewID.view()); c != 0) return c < 0;
        if (auto c = a.findingKey.view().compare(b.findingKey.view()); c != 0) return c < 0;
        return comparePrecedence(*a.verdict, *b.verdict) < 0;
    });
    std::vector<QevSeatVerdict> sorted;
    sorted.reserve(verdicts.size());
    // Each index appears once in `order`, so each verdict is moved out exactly once.
    for (std::size_t i : order) sorted.push_back(std::move(verdicts[i]));
    verdicts = std::move(sorted);
}

std::vector<QevSeatVerdict> deterministicOrder(std::span<const QevSeatVerdict> verdicts) {
    std::vector<QevSeatVerdict> out(verdicts.begin(), verdicts.end());
    sortDeterministically(out);
    return out;
}

std::vector<QevSeatVerdict> current(std::span<const QevSeatVerdict> verdicts) {
    std::unordered_map<QevSeatVerdictIdentity, std::size_t, QevSeatVerdictIdentityHash> best;
    best.reserve(verdicts.size());
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        auto [it, inserted] = best.try_emplace(QevSeatVerdictIdentity(verdicts[i]), i);
        // On a repeated identity the newer one replaces the kept one only when strictly higher in
        // precedence, so among equals the first in input stays.
        if (!inserted && precedenceLess(verdicts[it->second], verdicts[i])) it->second = i;
    }
    std::vector<QevSeatVerdict> out;
    out.reserve(best.size());
    // Map iteration order is unspecified; the sort below restores a fixed order.
    for (const auto& [identity, index] : best) out.push_back(verdicts[index]);
    sortDeterministically(out);
    return out;
}

}  // namespace qevkit::QevSeatVerdictLedger
