#pragma once
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "qevkit/runtime/buildprobe/build_freshness.h"

namespace qevkit {

enum class BuildFreshnessTone { healthy, attention, unmeasured };
inline constexpr EnumName<BuildFreshnessTone> kBuildFreshnessToneNames[] = {
    {BuildFreshnessTone::healthy, "healthy"},
    {BuildFreshnessTone::attention, "attention"},
    {BuildFreshnessTone::unmeasured, "unmeasured"},
};
constexpr std::span<const EnumName<BuildFreshnessTone>> enumNames(BuildFreshnessTone) {
    return kBuildFreshnessToneNames;
}
static_assert(isNameTable(kBuildFreshnessToneNames));

// What the settings window's version footer says of a reading: a tone, a
// headline and a detail; for a stale build, from when this window has been
// behind the disk and how that moment was chosen.
struct BuildFreshnessPresentation {
    BuildFreshnessTone tone = BuildFreshnessTone::unmeasured;
    std::string headline;
    std::string detail;
    std::optional<TimePoint> driftStartedAt;
    std::optional<std::string> driftBasis;  // a clause completing a sentence
    bool operator==(const BuildFreshnessPresentation&) const = default;

    // Chosen by the reading's verdict.
    static BuildFreshnessPresentation of(const BuildFreshnessReading& reading);
    static BuildFreshnessPresentation ok(const BuildFreshnessReading& reading);
    static BuildFreshnessPresentation stale(const BuildFreshnessReading& reading);
    static BuildFreshnessPresentation unreadable(const BuildFreshnessReading& reading);

    static std::optional<std::pair<TimePoint, std::string>> driftStart(std::optional<TimePoint> launchedAt,
                                                                       std::optional<TimePoint> diskModifiedAt);
    // "7 Mar 2026, 09:41" in English whatever the user's language, in the
    // local time zone.
    static std::string dateLabel(TimePoint date);
    // "2.4 (311)", "2.4", or none without a short version.
    static std::optional<std::string> version(const std::optional<std::string>& shortVersion,
                                              const std::optional<std::string>& buildVersion);
};

}  // namespace qevkit
