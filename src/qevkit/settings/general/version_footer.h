#pragma once
#include <optional>
#include <string>

#include "qevkit/runtime/buildprobe/build_freshness_presentation.h"

namespace qevkit {

// The general tab's footer: the build-freshness row, the version line and
// the install line. The versions are the ones the build compiled in.
namespace VersionFooter {

// "Version 1.2 (build 311)", "not measured" for a missing part.
std::string versionLine(const std::optional<std::string>& version, const std::optional<std::string>& build);
// "Install: <folder of the running program>".
std::string installLine(const std::string& installPath);

struct FreshnessRow {
    BuildFreshnessTone tone = BuildFreshnessTone::unmeasured;
    std::string headline;  // not shown for a healthy reading
    std::string detail;
    bool boxed() const { return tone != BuildFreshnessTone::healthy; }
    bool operator==(const FreshnessRow&) const = default;
};
// None before a reading was taken: the row takes no space.
std::optional<FreshnessRow> freshnessRow(const std::optional<BuildFreshnessReading>& reading);

}  // namespace VersionFooter

}  // namespace qevkit
