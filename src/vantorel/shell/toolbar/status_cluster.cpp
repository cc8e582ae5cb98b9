/*
 * Turns one ShellStatus snapshot into the toolbar status cluster's three arrangements and into its
 * spoken sentence. make picks the dot from the environment check and fills full with localized
 * phrases, compact with short counts and minimal with the live count alone. toolbarStatusA11y
 * builds its sentence from the same counts, independently of make.
 */
#include "vantorel/shell/toolbar/status_cluster.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

using qevkit::L10n;

StatusCluster StatusCluster::make(const ShellStatus& s) {
    StatusCluster c;
    // A ready check gives active, notChecked gives notCheckedYet, and any other kind gives idle.
    c.dot = s.env.kind == qevkit::EnvCheckState::Kind::ready        ? Dot::active
            : s.env.kind == qevkit::EnvCheckState::Kind::notChecked ? Dot::notCheckedYet
                                                                    : Dot::idle;
    // Plain decimal numbers, never grouped.
    const std::string live = std::to_string(s.liveActive);
    const std::string unread = std::to_string(s.unreadFindings);
    if (s.liveActive > 0) c.full.push_back({Part::live, L10n::shared().t("vl.window.liveCount", {{"count", live}})});
    if (s.unreadFindings > 0)
        c.full.push_back({Part::findings, L10n::shared().t("vl.window.findingsCount", {{"count", unread}})});
    // The problem text and the stats are exclusive: while the environment reports a problem, the
    // stats are left out even when present.
    if (s.env.kind == qevkit::EnvCheckState::Kind::problem)
        c.full.push_back({Part::problem, s.env.problemText});
    else if (s.stats)
        c.full.push_back({Part::stats, L10n::shared().t("vl.window.exchangesProjects",
                                                        {{"exchanges", std::to_string(s.stats->exchanges)},
                                                         {"projects", std::to_string(s.stats->projects)}})});
    // Alerts carry the bare number in every arrangement; the view draws it as a badge.
    if (s.openAlerts > 0) c.full.push_back({Part::alerts, std::to_string(s.openAlerts)});

    // Minimal holds the live count only, so with no live sessions it is just the dot.
    if (s.liveActive > 0) {
        c.compact.push_back({Part::live, live});
        c.minimal.push_back({Part::live, live});
    }
    // Compact findings read as the count after "Q", e.g. 3 unread gives "Q3".
    if (s.unreadFindings > 0) c.compact.push_back({Part::findings, "Q" + unread});
    if (s.openAlerts > 0) c.compact.push_back({Part::alerts, std::to_string(s.openAlerts)});
    return c;
}

std::string toolbarStatusA11y(const ShellStatus& s) {
    std::vector<std::string> parts{s.env.a11yPhrase()};
    if (s.liveActive > 0) parts.push_back(L10n::shared().plural("vl.window.liveSessions", s.liveActive));
    if (s.unreadFindings > 0)
        parts.push_back(L10n::shared().t("vl.window.findingsUnread", {{"count", std::to_string(s.unreadFindings)}}));
    if (s.openAlerts > 0) parts.push_back(L10n::shared().plural("vl.window.alerts", s.openAlerts));
    std::string sentence;
    // The separator goes before every part but the first, e.g. the parts A, B and C give "A, B,
    // C".
    for (const std::string& part : parts) sentence += (sentence.empty() ? "" : ", ") + part;
    return sentence;
}

}  // namespace vantorel
