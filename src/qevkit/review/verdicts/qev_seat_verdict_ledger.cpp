/*
 * Orders verdicts deterministically and reduces a list of verdicts to the current one per finding.
 * Texts beyond ASCII are compared in NFC form. Views into the input, plus a deque of composed
 * copies, let sorting and keying work without copying whole records. comparePrecedence breaks ties
 * between verdicts on the same finding. current uses it to pick a winner per identity, then sorts
 * the winners in the same deterministic order.
 */
#include "qevkit/review/verdicts/qev_seat_verdict_ledger.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::QevSeatVerdictLedger {

namespace {

std::string_view noteText(const QevSeatVerdict& v) { return v.note ? std::string_view(*v.note) : std::string_view(); }

// Ranks by recordedAt first, so a later verdict wins. At the same instant refuted outranks the
// others, because false orders before true. Then the stored name decides in byte order, then the
// note. Example: CONFIRMED and REFUTED at one instant leave REFUTED greater, so current keeps it.
std::strong_ordering comparePrecedence(const QevSeatVerdict& a, const QevSeatVerdict& b) {
    if (auto c = a.recordedAt <=> b.recordedAt; c != 0) return c;
    const bool aRefuted = a.verdict == QevSeatVerdictKind::refuted;
    const bool bRefuted = b.verdict == QevSeatVerdictKind::refuted;
    if (auto c = aRefuted <=> bRefuted; c != 0) return c;
    // Among names that are not refuted, byte order gives ARTIFACT < CONFIRMED < RETRACTED.
    if (auto c = rawValue(a.verdict).compare(rawValue(b.verdict)) <=> 0; c != 0) return c;
    // An absent note compares as empty text, so no note and "" tie.
    return UnicodeText::canonicalCompare(noteText(a), noteText(b));
}

// One verdict's sort keys, small enough to be moved around by the sort
// itself: texts are ordered in composed form, which ASCII already is, so
// only other texts are composed, once per element.
struct OrderEntry {
    std::string_view seat;
    std::string_view reviewID;
    std::string_view findingKey;
    TimePoint recordedAt;
    std::uint32_t index;
};

// The positions of the verdicts in deterministic order.
std::vector<std::uint32_t> deterministicPositions(std::span<const QevSeatVerdict> verdicts) {
    // Unlike a vector, a deque keeps its elements in place as it grows, so views returned earlier
    // stay valid.
    std::deque<std::string> composed;  // stable addresses for the views
    auto orderText = [&](const std::string& text) -> std::string_view {
        // ASCII text is already its own NFC form, so it is viewed directly without a copy.
        if (UnicodeText::isAscii(text)) return text;
        return composed.emplace_back(UnicodeText::nfc(text));
    };
    std::vector<OrderEntry> entries;
    entries.reserve(verdicts.size());
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        const auto& v = verdicts[i];
        // The index records where each entry came from. The sort uses it to reach the full verdict
        // for tie-breaking, and the result is rebuilt from it.
        entries.push_back({orderText(v.seat), orderText(v.reviewID), orderText(v.findingKey), v.recordedAt,
                           static_cast<std::uint32_t>(i)});
    }
    // Orders by seat as stored (composed, not lowered), then reviewID, findingKey, time and
    // precedence. stable_sort keeps input order for entries equal on all of these.
    std::stable_sort(entries.begin(), entries.end(), [&](const OrderEntry& a, const OrderEntry& b) {
        if (auto c = a.seat.compare(b.seat); c != 0) return c < 0;
        if (auto c = a.reviewID.compare(b.reviewID); c != 0) return c < 0;
        if (auto c = a.findingKey.compare(b.findingKey); c != 0) return c < 0;
        if (a.recordedAt != b.recordedAt) return a.recordedAt < b.recordedAt;
        // Reached only at equal recordedAt, so the precedence check decides on refuted, then name,
        // then note.
        return comparePrecedence(verdicts[a.index], verdicts[b.index]) < 0;
    });
    std::vector<std::uint32_t> positions;
    positions.reserve(entries.size());
    for (const auto& entry : entries) positions.push_back(entry.index);
    return positions;
}

}  // namespace

bool precedenceLess(const QevSeatVerdict& a, const QevSeatVerdict& b) { return comparePrecedence(a, b) < 0; }

void sortDeterministically(std::vector<QevSeatVerdict>& verdicts) {
    const auto positions = deterministicPositions(verdicts);
    std::vector<QevSeatVerdict> sorted;
    sorted.reserve(verdicts.size());
    // Each position appears once, so every element is moved out exactly once before the moved-from
    // vector is replaced.
    for (auto position : positions) sorted.push_back(std::move(verdicts[position]));
    verdicts = std::move(sorted);
}

std::vector<QevSeatVerdict> deterministicOrder(std::span<const QevSeatVerdict> verdicts) {
    std::vector<QevSeatVerdict> out;
    out.reserve(verdicts.size());
    // Copies rather than moves, leaving the input untouched.
    for (auto position : deterministicPositions(verdicts)) out.push_back(verdicts[position]);
    return out;
}

std::vector<QevSeatVerdict> current(std::span<const QevSeatVerdict> verdicts) {
    // Keyed by views into the verdicts; only a seat that is not lower case
    // ASCII gets a lowered copy, and only a text beyond ASCII a composed one.
    struct Key {
        std::string_view reviewID;
        std::string_view seat;
        std::string_view findingKey;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            std::hash<std::string_view> hash;
            std::size_t h = hash(k.reviewID);
            h ^= hash(k.seat) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
            h ^= hash(k.findingKey) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
            return h;
        }
    };
    // Canonically equivalent texts are one identity: a text beyond ASCII is
    // compared in its composed form.
    std::deque<std::string> normalised;
    const auto composed = [&](std::string_view text) -> std::string_view {
        if (UnicodeText::isAscii(text)) return text;
        return normalised.emplace_back(UnicodeText::nfc(text));
    };
    // The keys are views into the verdicts and into the normalised deque, so both must outlive the
    // map, and they do within this call.
    std::unordered_map<Key, std::size_t, KeyHash> best;
    best.reserve(verdicts.size());
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        const auto& v = verdicts[i];
        std::string_view seat = v.seat;
        // Only a seat with an upper-case ASCII letter or a byte beyond ASCII is lowered. An
        // all-lower-case ASCII seat is used as is. The lowered copy is kept in normalised and then
        // composed if it is still beyond ASCII.
        if (std::any_of(seat.begin(), seat.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c & 0x80); }))
            seat = composed(normalised.emplace_back(UnicodeText::lowercased(v.seat)));
        // A new key stores its index. On a repeat, the held verdict is replaced only when it ranks
        // strictly below the new one, so among duplicates of equal precedence the earliest in the
        // input stays.
        auto [it, inserted] = best.try_emplace(Key{composed(v.reviewID), seat, composed(v.findingKey)}, i);
        if (!inserted && precedenceLess(verdicts[it->second], v)) it->second = i;
    }
    std::vector<QevSeatVerdict> out;
    out.reserve(best.size());
    // Iteration order of an unordered map is unspecified, hence the deterministic sort that
    // follows.
    for (const auto& [key, index] : best) out.push_back(verdicts[index]);
    sortDeterministically(out);
    return out;
}

}  // namespace qevkit::QevSeatVerdictLedger
