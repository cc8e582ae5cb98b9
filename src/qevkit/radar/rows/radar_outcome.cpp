/*
 * Turns an ingest outcome into the word and detail text the index stores, and reads a partial
 * outcome's "unread/total" detail back into two numbers. Coverage counts a root as measured only
 * when its stored word is read or no_store, and isComplete compares that count with the number of
 * roots.
 */
#include "qevkit/radar/rows/radar_outcome.h"

#include <charconv>

namespace qevkit {

std::string_view RadarIngestOutcome::word() const {
    switch (kind) {
        case Kind::partial: return "partial";
        case Kind::refused: return "refused";
        case Kind::unreadable: return "unreadable";
        case Kind::read: return "read";
        case Kind::noStore: return "no_store";
    }
    // Reached only for a kind outside the enum, which is reported as unreadable.
    return "unreadable";
}

std::optional<std::string> RadarIngestOutcome::detail() const {
    // Measured outcomes give no detail, even if detailText holds text.
    if (isMeasured()) return std::nullopt;
    return detailText;
}

std::string RadarIngestOutcome::partialDetail(long long unread, long long total) {
    return std::to_string(unread) + "/" + std::to_string(total);
}

namespace {
// Accepts one optional leading plus sign, and the whole text must then be taken by from_chars, so
// "3x" or an empty text gives nothing.
std::optional<long long> radarWholeNumber(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    long long value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}
}  // namespace

std::optional<std::pair<long long, long long>> RadarIngestOutcome::parsePartialDetail(
    const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::vector<std::string_view> pieces;
    std::string_view rest = *text;
    while (true) {
        const auto slash = rest.find('/');
        const auto piece = rest.substr(0, slash);
        // Empty pieces are dropped, so "3//40" and "/3/40/" both parse as {3, 40}, while "3/40/7"
        // has three pieces and fails.
        if (!piece.empty()) pieces.push_back(piece);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    if (pieces.size() != 2) return std::nullopt;
    const auto unread = radarWholeNumber(pieces[0]);
    const auto total = radarWholeNumber(pieces[1]);
    if (!unread || !total) return std::nullopt;
    return std::pair{*unread, *total};
}

std::size_t RadarCoverage::measuredRoots() const {
    std::size_t n = 0;
    for (const auto& root : roots) n += root.isMeasured() ? 1 : 0;
    return n;
}

std::vector<RadarRootCoverage> RadarCoverage::notMeasuredRoots() const {
    std::vector<RadarRootCoverage> out;
    for (const auto& root : roots)
        if (!root.isMeasured()) out.push_back(root);
    return out;
}

std::optional<bool> RadarCoverage::isComplete() const {
    // No roots means coverage is unknown, not complete.
    if (roots.empty()) return std::nullopt;
    return measuredRoots() == roots.size();
}

}  // namespace qevkit
