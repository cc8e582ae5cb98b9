#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// How one adapter's read of one root ended. Only `read` and `noStore` are
// measured: any other outcome is never shown as clean.
struct RadarIngestOutcome {
    enum class Kind { partial, refused, unreadable, read, noStore };
    Kind kind = Kind::read;
    std::string detailText;  // partial, refused, unreadable

    static RadarIngestOutcome partial(std::string d) { return {Kind::partial, std::move(d)}; }
    static RadarIngestOutcome refused(std::string d) { return {Kind::refused, std::move(d)}; }
    static RadarIngestOutcome unreadable(std::string d) { return {Kind::unreadable, std::move(d)}; }
    static RadarIngestOutcome read() { return {Kind::read, {}}; }
    static RadarIngestOutcome noStore() { return {Kind::noStore, {}}; }

    std::string_view word() const;
    std::optional<std::string> detail() const;
    bool isMeasured() const { return kind == Kind::read || kind == Kind::noStore; }

    // "3/40"
    static std::string partialDetail(long long unread, long long total);
    static std::optional<std::pair<long long, long long>> parsePartialDetail(const std::optional<std::string>& text);

    bool operator==(const RadarIngestOutcome&) const = default;
};

// What one adapter run over one root reports.
struct RadarIngestReport {
    std::string adapter;
    std::string rootID;
    RadarIngestOutcome outcome;
    long long rows = 0;
    bool skipped = false;
    bool operator==(const RadarIngestReport&) const = default;
};

// One root's last ingest run as the index holds it.
struct RadarRootCoverage {
    std::string adapter;
    std::string rootID;
    std::string outcome;
    std::optional<std::string> detail;
    long long rows = 0;
    TimePoint finishedAt{};
    bool isMeasured() const { return outcome == "read" || outcome == "no_store"; }
    bool operator==(const RadarRootCoverage&) const = default;
};

struct RadarCoverage {
    std::vector<RadarRootCoverage> roots;

    std::size_t totalRoots() const { return roots.size(); }
    std::size_t measuredRoots() const;
    std::vector<RadarRootCoverage> notMeasuredRoots() const;
    // None without roots.
    std::optional<bool> isComplete() const;
    bool operator==(const RadarCoverage&) const = default;
};

}  // namespace qevkit
