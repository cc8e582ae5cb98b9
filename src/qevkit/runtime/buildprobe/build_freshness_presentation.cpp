/*
 * Turns a freshness reading into the footer's tone, headline and detail. `of` picks one builder by
 * verdict. The stale builder uses `driftStart` to date when the disk stopped matching, and
 * `dateLabel` and `version` format the pieces the builders share. Headlines come from the shared
 * localization table, while some detail sentences are built in English here.
 */
#include "qevkit/runtime/buildprobe/build_freshness_presentation.h"

#include <ctime>

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

BuildFreshnessPresentation BuildFreshnessPresentation::of(const BuildFreshnessReading& reading) {
    switch (reading.verdict) {
        case BuildFreshnessVerdict::ok: return ok(reading);
        case BuildFreshnessVerdict::stale: return stale(reading);
        // notRunning has no builder of its own: it gets an unmeasured tone, fixed texts and no
        // drift fields.
        case BuildFreshnessVerdict::notRunning:
            return {BuildFreshnessTone::unmeasured, L10n::shared().t("vl.services.buildFreshnessWasNotMeasured"),
                    L10n::shared().t("vl.services.noRunningVantorelWas"), std::nullopt, std::nullopt};
        case BuildFreshnessVerdict::unreadable: return unreadable(reading);
    }
    // Reached only by a verdict value outside the enumerators, which is shown as unmeasured.
    return unreadable(reading);
}

BuildFreshnessPresentation BuildFreshnessPresentation::ok(const BuildFreshnessReading& reading) {
    BuildFreshnessPresentation p;
    p.tone = BuildFreshnessTone::healthy;
    p.headline = L10n::shared().t("vl.services.runningTheBuildThatIs");
    // Without a launch time the clause is empty, so the sentence simply ends.
    const std::string since =
        reading.launchedAt ? " since this window opened on " + dateLabel(*reading.launchedAt) : "";
    if (auto label = version(reading.runningShortVersion, reading.runningBuildVersion))
        p.detail =
            "Version " + *label + " has not changed" + since + ". A rebuilt or reinstalled app would show up here.";
    else
        p.detail = L10n::shared().t("vl.services.theFileThisWindowIs", {{"since", since}});
    return p;
}

BuildFreshnessPresentation BuildFreshnessPresentation::stale(const BuildFreshnessReading& reading) {
    BuildFreshnessPresentation p;
    p.tone = BuildFreshnessTone::attention;
    const auto running = version(reading.runningShortVersion, reading.runningBuildVersion);
    const auto onDisk = version(reading.diskShortVersion, reading.diskBuildVersion);
    // The headline names both versions when both are known, only the disk's when only that one is,
    // and neither otherwise.
    if (running && onDisk)
        p.headline =
            L10n::shared().t("vl.services.runningBuiltRestartToApply", {{"running", *running}, {"onDisk", *onDisk}});
    else if (onDisk)
        p.headline = L10n::shared().t("vl.services.aNewerBuildIsOn", {{"onDisk", *onDisk}});
    else
        p.headline = L10n::shared().t("vl.services.runningAnOlderBuildRestart");
    const auto drift = driftStart(reading.launchedAt, reading.diskModifiedAt);
    if (drift) {
        p.driftStartedAt = drift->first;
        p.driftBasis = drift->second;
    }
    std::string detail;
    if (drift)
        detail =
            "The app on disk stopped matching this window on " + dateLabel(drift->first) + ", " + drift->second + ".";
    else
        detail = "When the app on disk stopped matching this window could not be read, so only the restart is certain.";
    // The launch date is added only when it differs from the drift date, so the same moment is not
    // stated twice. With a launch at 09:00 and the disk replaced at 10:30, both dates appear.
    if (reading.launchedAt && (!drift || *reading.launchedAt != drift->first))
        detail += " This window has been running the same code since " + dateLabel(*reading.launchedAt) + ".";
    detail +=
        " Everything built since then is on disk and has never run. Quit Vantorel and open it again to pick it up.";
    p.detail = std::move(detail);
    return p;
}

BuildFreshnessPresentation BuildFreshnessPresentation::unreadable(const BuildFreshnessReading& reading) {
    BuildFreshnessPresentation p;
    p.tone = BuildFreshnessTone::unmeasured;
    p.headline = L10n::shared().t("vl.services.buildFreshnessWasNotMeasured2");
    const std::string because = reading.reason ? " The check stopped at: " + *reading.reason + "." : "";
    p.detail = L10n::shared().t("vl.services.whetherThisWindowIsRunning", {{"because", because}});
    return p;
}

std::optional<std::pair<TimePoint, std::string>> BuildFreshnessPresentation::driftStart(
    std::optional<TimePoint> launchedAt, std::optional<TimePoint> diskModifiedAt) {
    // Picks the later of the two times, since the window cannot have drifted before it opened.
    // Example: launched at 09:00 and file replaced at 10:30 gives 10:30, "replaced"; a file dated
    // 08:00 gives 09:00, the launch. With only one time known, that one is used and the basis says
    // which time was missing.
    if (!launchedAt && !diskModifiedAt) return std::nullopt;
    if (!launchedAt)
        return std::pair{*diskModifiedAt,
                         std::string("when the build on disk was replaced; this window's own start could not be read")};
    if (!diskModifiedAt)
        return std::pair{*launchedAt,
                         std::string("when this window opened; the build on disk carries no readable date")};
    if (*diskModifiedAt >= *launchedAt)
        return std::pair{*diskModifiedAt, std::string("when the build on disk was replaced")};
    return std::pair{*launchedAt, std::string("when this window opened — a drift cannot predate that")};
}

std::string BuildFreshnessPresentation::dateLabel(TimePoint date) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Sub-second parts are dropped before conversion; a failed local-time conversion yields "?".
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(date));
    std::tm local{};
    if (!localtime_r(&t, &local)) return "?";
    // Eight bytes hold "HH:MM" and its terminator.
    char clock[8];
    std::strftime(clock, sizeof clock, "%H:%M", &local);
    // Month names come from the fixed table rather than the locale, so the label stays English;
    // the modulo keeps the index inside the table.
    return std::to_string(local.tm_mday) + " " + kMonths[local.tm_mon % 12] + " " +
           std::to_string(local.tm_year + 1900) + ", " + clock;
}

std::optional<std::string> BuildFreshnessPresentation::version(const std::optional<std::string>& shortVersion,
                                                               const std::optional<std::string>& buildVersion) {
    // An empty string counts as absent, and a build number is never shown on its own.
    if (!shortVersion || shortVersion->empty()) return std::nullopt;
    if (buildVersion && !buildVersion->empty()) return *shortVersion + " (" + *buildVersion + ")";
    return *shortVersion;
}

}  // namespace qevkit
