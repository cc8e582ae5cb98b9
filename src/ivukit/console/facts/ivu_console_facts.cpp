/*
 * Builds the console part of the fact sheet from decision records and an optional bylaw reach
 * snapshot. Active decisions are ordered drifted first and then by title. The first five become
 * entries with a speakable title, a redacted project name and a drift state. Counts are filled
 * only after a scan. Reach rows pair a localized tool name with reach and match words, and targets
 * that have no key are skipped.
 */
#include "ivukit/console/facts/ivu_console_facts.h"

#include <algorithm>
#include <filesystem>

#include "ivukit/brain/context/ivu_qev_context.h"
#include "ivukit/personas/cast/ivu_voice_copy.h"
#include "ivukit/wording/speakability/ivu_speakability.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

namespace {

std::string consoleFactsProject(const std::string& repoRoot, const IvuConsoleFactsInput& input) {
    std::filesystem::path root(repoRoot);
    std::string name = root.filename().string();
    // For example, "/work/app/" has an empty filename, so the parent's name "app" is used. A bare
    // "/" falls through to the raw string.
    if (name.empty()) name = root.parent_path().filename().string();  // a trailing "/"
    if (name.empty()) name = repoRoot;
    return IvuQevContext::redactedName(name, repoRoot, input.userName, input.home);
}

std::optional<std::string_view> consoleFactsToolKey(qevkit::BylawInstallTarget target) {
    switch (target) {
        case qevkit::BylawInstallTarget::claudeGlobal: return "vl.bylaw.claudeCode";
        case qevkit::BylawInstallTarget::agentsMdHome: return "vl.bylaw.agentsMdShared";
        case qevkit::BylawInstallTarget::cursorRulesHome: return "vl.bylaw.cursor";
        case qevkit::BylawInstallTarget::grokInstructionsHome: return "vl.bylaw.grok";
        // The mirror target has no tool key, so its rows never reach bylawReach.
        case qevkit::BylawInstallTarget::vlMirror: return std::nullopt;
    }
    // Reached only for a value outside the listed cases.
    return std::nullopt;
}

std::string_view consoleFactsReached(qevkit::BylawReachRow::Reach reach) {
    using R = qevkit::BylawReachRow::Reach;
    switch (reach) {
        case R::reached: return "reached";
        case R::notReached: return "notReached";
        case R::vendorAbsent: return "vendorAbsent";
        case R::disabledByOperator: return "disabledByOperator";
    }
    // Reached only for a value outside the listed cases.
    return "notReached";
}

std::string_view consoleFactsMatch(qevkit::BylawReachRow::Match match) {
    using M = qevkit::BylawReachRow::Match;
    switch (match) {
        case M::current: return "current";
        case M::drifted: return "drifted";
        case M::notApplicable: return "notApplicable";
    }
    // Reached only for a value outside the listed cases.
    return "notApplicable";
}

}  // namespace

IvuFactSheet::Console consoleFacts(const IvuConsoleFactsInput& input) {
    IvuFactSheet::Console facts;
    std::vector<const qevkit::DecisionRecord*> active;
    for (const qevkit::DecisionRecord& d : input.decisions)
        if (d.status.kind == qevkit::DecisionStatus::Case::active) active.push_back(&d);
    // The sort works on a copy so that active keeps its input order for counting. stable_sort
    // leaves records with equal drift and equal titles in input order.
    std::vector<const qevkit::DecisionRecord*> sorted = active;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
        const bool aDrifted = a->firstDriftedAt.has_value();
        const bool bDrifted = b->firstDriftedAt.has_value();
        // A drifted record sorts before an undrifted one, whatever the titles.
        if (aDrifted != bDrifted) return aDrifted;
        return a->title < b->title;
    });
    // At most five entries are listed, even when more decisions are active.
    for (std::size_t i = 0; i < sorted.size() && i < 5; ++i) {
        const qevkit::DecisionRecord& d = *sorted[i];
        IvuFactSheet::Console::Decision entry;
        entry.title = IvuSpeakability::speakable(d.title, input.userName, input.fullName);
        entry.project = consoleFactsProject(d.repoRoot, input);
        // Without a scan the state says not measured, because claiming no drift would need a scan.
        if (!input.scanned)
            entry.state = std::string(VoiceCopy::notMeasured);
        else
            entry.state = d.firstDriftedAt ? "drifted" : "noDriftRecorded";
        facts.decisions.push_back(std::move(entry));
    }
    if (input.scanned) {
        // The counts cover every active decision, not just the five listed; without a scan they
        // keep their defaults.
        facts.decisionsTracked = static_cast<int>(active.size());
        facts.decisionsDrifted = static_cast<int>(
            std::count_if(active.begin(), active.end(), [](const auto* d) { return d->firstDriftedAt.has_value(); }));
    }
    // bylawReach stays unset when there is no snapshot or when it was not measured.
    if (input.reach && input.reach->measured()) {
        std::vector<IvuFactSheet::Console::Reach> rows;
        for (const qevkit::BylawReachRow& row : input.reach->rows) {
            const auto key = consoleFactsToolKey(row.target);
            if (!key) continue;
            rows.push_back({qevkit::L10n::shared().t(*key), std::string(consoleFactsReached(row.reach)),
                            std::string(consoleFactsMatch(row.match))});
        }
        facts.bylawReach = std::move(rows);
    }
    return facts;
}

}  // namespace ivukit
