#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/bylaw/document/bylaw_document.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

struct BylawCrew;

// Where the current bylaw stood in one target's file at one moment.
struct BylawReachRow {
    enum class Reach { reached, notReached, vendorAbsent, disabledByOperator };
    enum class Match { current, drifted, notApplicable };

    BylawInstallTarget target = BylawInstallTarget::vlMirror;
    std::string path;
    bool vendorPresent = true;
    Reach reach = Reach::notReached;
    Match match = Match::notApplicable;
    std::optional<TimePoint> fileChangedAt;
    bool operator==(const BylawReachRow&) const = default;

    std::string id() const { return std::string(rawValue(target)); }
    std::optional<std::string> explanation() const;
    std::optional<std::string> actionTitle() const;
    bool needsAttention() const { return reach == Reach::notReached || match == Match::drifted; }
    std::optional<std::string> attentionGlyph() const;
    std::string stateWord() const;
    std::string accessibilityLabel(const std::string& verified) const;
};

inline constexpr EnumName<BylawReachRow::Reach> kBylawReachNames[] = {
    {BylawReachRow::Reach::reached, "reached"},
    {BylawReachRow::Reach::notReached, "notReached"},
    {BylawReachRow::Reach::vendorAbsent, "vendorAbsent"},
    {BylawReachRow::Reach::disabledByOperator, "disabledByOperator"},
};
constexpr std::span<const EnumName<BylawReachRow::Reach>> enumNames(BylawReachRow::Reach) { return kBylawReachNames; }
static_assert(isNameTable(kBylawReachNames));
inline constexpr EnumName<BylawReachRow::Match> kBylawMatchNames[] = {
    {BylawReachRow::Match::current, "current"},
    {BylawReachRow::Match::drifted, "drifted"},
    {BylawReachRow::Match::notApplicable, "notApplicable"},
};
constexpr std::span<const EnumName<BylawReachRow::Match>> enumNames(BylawReachRow::Match) { return kBylawMatchNames; }
static_assert(isNameTable(kBylawMatchNames));

// Where the current bylaw has reached, measured once; everything else is
// derived from the rows without touching the disk again.
struct BylawReachSnapshot {
    std::vector<BylawReachRow> rows;
    TimePoint capturedAt = TimePoint::min();  // the distant past: never measured
    bool operator==(const BylawReachSnapshot&) const = default;

    static BylawReachSnapshot empty() { return {}; }
    // Reads the five targets; never fails. With a crew, a stale crew block
    // also counts as not matching.
    static BylawReachSnapshot capture(const BylawDocument& doc, const BylawPlaces& places, TimePoint now,
                                      const BylawCrew* crew);

    bool measured() const { return capturedAt > TimePoint::min(); }
    int driftedCount() const;
    int notReachedCount() const;
    int need() const;
    int ok() const;
    int vendorCount() const;
    std::string summaryLine() const;
    std::vector<BylawReachRow> vendorRows() const;
    std::optional<BylawReachRow> vantorelRow() const;
    std::string lastVerifiedText(TimePoint now) const;
    static bool attentionOrder(const BylawReachRow& a, const BylawReachRow& b);
};

// The per-target names and descriptions and the install outcome line.
namespace BylawReachCopy {
std::string toolLabel(BylawInstallTarget target);
std::string toolDescription(BylawInstallTarget target);
std::string partialInstall(int ok, int total, const std::vector<std::string>& failed);
}  // namespace BylawReachCopy

}  // namespace qevkit
