/*
 * Turns a spend snapshot into the tray chip and the one-line state summary. Both sort each
 * provider through standingOf into unreadable, no windows, at limit (peak at 100% or more), near
 * (peak at 80% or more) or clear, and tally the counts. chip picks one label and tone by priority.
 * loadedLine joins several counted parts with " · " and adds the time until the earliest relevant
 * reset, formatted by duration. Only the chip judges a reading's age, against kStaleAfterSeconds.
 */
#include "qevkit/usage/spend/spend_glance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

constexpr double kNearPercent = 80;
constexpr double kLimitPercent = 100;
// Far past any reading's age; keeps the whole-number arithmetic in range.
constexpr double kLongestDurationSeconds = 1e15;

double peakOf(const std::vector<CodexBarLabeledWindow>& windows) {
    // Starting at -HUGE_VAL lets negative percentages still set the peak. The callers only pass
    // windows that are not empty.
    double peak = -HUGE_VAL;
    for (const auto& w : windows) peak = std::max(peak, w.window.usedPercent);
    return peak;
}

// The providers of a loaded reading counted by the glance's four terms.
struct SpendCounts {
    std::int64_t unreadable = 0;
    std::int64_t noWindows = 0;
    std::int64_t atLimit = 0;
    std::int64_t near = 0;
};

enum class SpendStanding { unreadable, noWindows, atLimit, near, clear };

// Unreadable is checked first, so an errored provider that has windows still counts as unreadable.
// The peak is the highest window: 85% and 100% give atLimit.
SpendStanding standingOf(const CodexBarProvider& p, const std::vector<CodexBarLabeledWindow>& windows) {
    if (!p.readable()) return SpendStanding::unreadable;
    if (windows.empty()) return SpendStanding::noWindows;
    const double peak = peakOf(windows);
    if (peak >= kLimitPercent) return SpendStanding::atLimit;
    if (peak >= kNearPercent) return SpendStanding::near;
    return SpendStanding::clear;
}

void tally(SpendCounts& c, SpendStanding standing) {
    switch (standing) {
        case SpendStanding::unreadable: ++c.unreadable; break;
        case SpendStanding::noWindows: ++c.noWindows; break;
        case SpendStanding::atLimit: ++c.atLimit; break;
        case SpendStanding::near: ++c.near; break;
        case SpendStanding::clear: break;
    }
}

SpendCounts countProviders(const std::vector<CodexBarProvider>& providers) {
    SpendCounts c;
    for (const auto& p : providers) tally(c, standingOf(p, p.allWindows()));
    return c;
}

SpendGlanceChip loadedChip(const std::vector<CodexBarProvider>& providers) {
    const L10n& l10n = L10n::shared();
    if (providers.empty())
        return {l10n.t("vl.spend.noProviders"), SpendGlanceTone::unknown,
                l10n.t("vl.spend.codexbarHasNoProvidersTurned")};
    const SpendCounts c = countProviders(providers);
    // This branch applies only when every provider is unreadable. Otherwise the priority is at
    // limit, near, unreadable, no windows, then clear, so one account at its limit outranks any
    // number of unreadable ones.
    if (c.unreadable == static_cast<std::int64_t>(providers.size()))
        return {l10n.t("vl.spend.noneReadable"), SpendGlanceTone::unknown,
                l10n.t("vl.spend.codexbarReportedNoAccountIt")};
    if (c.atLimit > 0) {
        const std::string n = std::to_string(c.atLimit);
        return {l10n.t("vl.spend.atLimit", {{"atLimit", n}}), SpendGlanceTone::blocked,
                c.atLimit == 1 ? l10n.t("vl.spend.oneAccountIsAtIts")
                               : l10n.t("vl.spend.accountsAreAtTheirLimit", {{"atLimit", n}})};
    }
    if (c.near > 0) {
        const std::string n = std::to_string(c.near);
        return {l10n.t("vl.spend.nearLimit", {{"near", n}}), SpendGlanceTone::near,
                c.near == 1 ? l10n.t("vl.spend.oneAccountIsNearA")
                            : l10n.t("vl.spend.accountsAreNearALimit", {{"near", n}})};
    }
    if (c.unreadable > 0) {
        // The count is all providers, so one unreadable among three reads as 1 of 3.
        const std::string count = std::to_string(providers.size());
        return {std::to_string(c.unreadable) + " unreadable", SpendGlanceTone::unknown,
                c.unreadable == 1 ? l10n.t("vl.spend.n1OfAccountsCouldnT", {{"count", count}})
                                  : l10n.t("vl.spend.ofAccountsCouldnTBe",
                                           {{"unreadable", std::to_string(c.unreadable)}, {"count", count}})};
    }
    if (c.noWindows > 0)
        return {l10n.t("qev.honest.notMeasured"), SpendGlanceTone::unknown,
                l10n.t("vl.spend.anAccountReportedNoLimit")};
    return {"clear", SpendGlanceTone::ok, l10n.t("vl.spend.noAccountIsNearA")};
}

double secondsBetween(TimePoint from, TimePoint to) { return std::chrono::duration<double>(to - from).count(); }

std::string countedPart(std::int64_t count, const char* one, const std::string& many) {
    return count == 1 ? std::string(one) : std::to_string(count) + many;
}

std::string loadedLine(const std::vector<CodexBarProvider>& providers, TimePoint now) {
    const L10n& l10n = L10n::shared();
    if (providers.empty()) return l10n.t("vl.spend.codexbarHasNoProvidersTurned2");
    SpendCounts c;
    std::optional<TimePoint> backTime;
    std::optional<TimePoint> nextReset;
    for (const auto& p : providers) {
        const auto windows = p.allWindows();
        const SpendStanding standing = standingOf(p, windows);
        tally(c, standing);
        // An at-limit provider is back only when all its full windows have reset, so its time is
        // the latest of their resets. If any full window lacks a future reset, that provider gives
        // no time. Across providers the earliest time wins: windows resetting in 2 h and 5 h give
        // 5 h, and another provider back in 3 h makes it 3 h.
        if (standing == SpendStanding::atLimit) {
            std::optional<TimePoint> back;
            bool everyFullWindowResets = true;
            for (const auto& w : windows) {
                if (w.window.usedPercent < kLimitPercent) continue;
                if (!w.window.resetsAt || *w.window.resetsAt <= now) {
                    everyFullWindowResets = false;
                    break;
                }
                back = back ? std::max(*back, *w.window.resetsAt) : *w.window.resetsAt;
            }
            if (everyFullWindowResets && back) backTime = backTime ? std::min(*backTime, *back) : *back;
        } else if (standing == SpendStanding::near) {
            // Takes the earliest future reset among windows at 80% or more, across all near
            // providers.
            for (const auto& w : windows)
                if (w.window.usedPercent >= kNearPercent && w.window.resetsAt && *w.window.resetsAt > now)
                    nextReset = nextReset ? std::min(*nextReset, *w.window.resetsAt) : *w.window.resetsAt;
        }
    }
    if (c.unreadable == static_cast<std::int64_t>(providers.size())) {
        if (providers.size() == 1) return l10n.t("vl.spend.codexbarCouldnTReadIts");
        return l10n.t("vl.spend.codexbarCouldnTReadAny", {{"unreadable", std::to_string(providers.size())}});
    }
    std::vector<std::string> parts;
    if (c.atLimit > 0) parts.push_back(countedPart(c.atLimit, "1 account at its limit", " accounts at their limit"));
    // Says "back" for one account at its limit and "first back" for several. backTime can be
    // absent even when accounts are at their limit.
    if (backTime)
        parts.push_back(std::string(c.atLimit == 1 ? "back" : "first back") + " in " +
                        SpendStateLine::duration(secondsBetween(now, *backTime)));
    if (c.near > 0) parts.push_back(std::to_string(c.near) + " near a limit");
    // The all-clear part appears only when nothing is at limit, near or unmeasured; unreadable
    // parts may still follow it.
    if (c.atLimit == 0 && c.near == 0 && c.noWindows == 0) parts.push_back("No account is near a limit");
    if (c.noWindows > 0)
        parts.push_back(countedPart(c.noWindows, "1 account reported no limit windows — not measured",
                                    " accounts reported no limit windows — not measured"));
    // The next reset is shown only when no account is at its limit, because the return time
    // matters more then.
    if (c.atLimit == 0 && nextReset)
        parts.push_back("next reset in " + SpendStateLine::duration(secondsBetween(now, *nextReset)));
    if (c.unreadable > 0)
        parts.push_back(countedPart(c.unreadable, "1 provider couldn't be read", " providers couldn't be read"));
    std::string line;
    for (const auto& part : parts) {
        if (!line.empty()) line += " · ";
        line += part;
    }
    return line;
}

}  // namespace

SpendGlanceChip SpendGlance::chip(const std::optional<SpendSnapshot>& snapshot, TimePoint now) {
    const L10n& l10n = L10n::shared();
    if (!snapshot)
        return {l10n.t("vl.spend.notRead"), SpendGlanceTone::unknown, l10n.t("vl.spend.accountsSpendHasnTBeen")};
    switch (snapshot->kind) {
        case SpendSnapshot::Kind::failed:
            return {l10n.t("vl.spend.readFailed"), SpendGlanceTone::unknown, l10n.t("vl.spend.codexbarCouldnTBeRead")};
        case SpendSnapshot::Kind::notInstalled:
            return {l10n.t("vl.spend.noCodexbar"), SpendGlanceTone::unknown,
                    l10n.t("vl.spend.codexbarIsnTInstalledOn")};
        case SpendSnapshot::Kind::loaded: break;
    }
    // Stale means strictly more than kStaleAfterSeconds since fetchedAt, so exactly 3600 seconds
    // is still fresh.
    if (secondsBetween(snapshot->fetchedAt, now) > kStaleAfterSeconds)
        return {"stale", SpendGlanceTone::unknown, l10n.t("vl.spend.thisReadingIsOverAn")};
    return loadedChip(snapshot->providers);
}

SpendGlanceChip SpendGlance::chip(const std::optional<SpendSnapshot>& snapshot, std::optional<TimePoint> modelFetchedAt,
                                  TimePoint now) {
    // Only loaded readings are re-aged; failed and notInstalled ignore modelFetchedAt. The copy
    // leaves the caller's snapshot untouched.
    if (snapshot && snapshot->kind == SpendSnapshot::Kind::loaded && modelFetchedAt) {
        SpendSnapshot aged = *snapshot;
        aged.fetchedAt = *modelFetchedAt;
        return chip(aged, now);
    }
    return chip(snapshot, now);
}

std::string SpendStateLine::line(const SpendSnapshot& snapshot, TimePoint now) {
    const L10n& l10n = L10n::shared();
    switch (snapshot.kind) {
        case SpendSnapshot::Kind::failed: return l10n.t("vl.spend.couldnTReadCodexbar", {{"reason", snapshot.reason}});
        case SpendSnapshot::Kind::notInstalled: return l10n.t("vl.spend.codexbarIsnTInstalledOn2");
        case SpendSnapshot::Kind::loaded: break;
    }
    return loadedLine(snapshot.providers, now);
}

std::string SpendStateLine::duration(double seconds) {
    // NaN, infinities and negative values all fall into "under a minute".
    if (!std::isfinite(seconds) || seconds < 60) return "under a minute";
    // The cap keeps the cast within int64 range. Truncation gives 5400.9 → "1 h 30 m" and 90000 →
    // "1 d 1 h".
    const auto s = static_cast<std::int64_t>(std::min(seconds, kLongestDurationSeconds));
    if (s < 3600) return std::to_string(s / 60) + " min";
    if (s < 86400) return std::to_string(s / 3600) + " h " + std::to_string((s % 3600) / 60) + " m";
    return std::to_string(s / 86400) + " d " + std::to_string((s % 86400) / 3600) + " h";
}

}  // namespace qevkit
