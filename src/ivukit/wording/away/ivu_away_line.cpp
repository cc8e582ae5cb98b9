/*
 * Builds the welcome-back sentence. On a return at least threshold_ after leaving, IvuAwayTracker
 * hands the baseline of project states taken at leave to IvuAwayLine::line, which compares it with
 * the projects now. Changed projects are weighed to pick one lead, and the rest become others.
 * Unchanged projects still in an unmeasured state are counted separately. The lead phrase and a
 * tail chosen from those two counts fill localized templates, and no change yields no sentence.
 */
#include "ivukit/wording/away/ivu_away_line.h"

#include <algorithm>

namespace ivukit {

namespace {

using AwayKind = qevkit::HonestState::Kind;

std::string awayStateWord(const std::optional<AwayKind>& kind, const qevkit::L10n& l10n) {
    return kind ? qevkit::word(*kind) : l10n.t("qev.honest.notMeasured");
}

bool awayUnmeasured(const std::optional<AwayKind>& kind) {
    // No state at all, neverOpened and partiallyReviewed all count as unmeasured.
    return !kind || *kind == AwayKind::neverOpened || *kind == AwayKind::partiallyReviewed;
}

int awayWeight(const IvuAwayProject& p, const IvuAwayBaseline& before) {
    // New highs outrank everything: CRITICAL starts at 1500 and any other severity at 1000, plus
    // the count capped at 400. Worked example: 3 new critical highs weigh 1503. Below that, a
    // known project now unmeasured weighs 300, another known project 100, and a project absent
    // from the baseline 10.
    if (p.newHighs > 0) return (p.highSeverity == "CRITICAL" ? 1500 : 1000) + std::min(p.newHighs, 400);
    if (before.contains(p.name)) return awayUnmeasured(p.kind) ? 300 : 100;
    return 10;
}

bool awayUnchanged(const IvuAwayProject& p, const IvuAwayBaseline& before) {
    const auto it = before.find(p.name);
    // Unchanged only when the project is in the baseline with the same kind and has no new highs,
    // so a project absent from the baseline always counts as changed.
    return it != before.end() && it->second == p.kind && p.newHighs <= 0;
}

// With no severity given, "HIGH" is used.
std::string awaySeverity(const IvuAwayProject& p) { return p.highSeverity.value_or("HIGH"); }

}  // namespace

std::optional<std::string> IvuAwayLine::line(const IvuAwayBaseline& before, const std::vector<IvuAwayProject>& now,
                                             const qevkit::L10n& l10n) {
    std::vector<const IvuAwayProject*> changed;
    for (const IvuAwayProject& p : now)
        if (!awayUnchanged(p, before)) changed.push_back(&p);
    if (changed.empty()) return std::nullopt;
    const IvuAwayProject* lead = changed.front();
    for (const IvuAwayProject* p : changed)
        if (awayWeight(*p, before) > awayWeight(*lead, before)) lead = p;
    std::vector<const IvuAwayProject*> others;
    for (const IvuAwayProject* p : changed)
        if (p->name != lead->name) others.push_back(p);
    std::vector<const IvuAwayProject*> unmeasured;
    for (const IvuAwayProject& p : now)
        if (p.name != lead->name && awayUnchanged(p, before) && awayUnmeasured(p.kind)) unmeasured.push_back(&p);

    std::string leadWords;
    if (lead->newHighs > 0) {
        leadWords = l10n.plural("qev.ivu.away.lead.high", lead->newHighs,
                                {{"project", lead->name}, {"severity", awaySeverity(*lead)}});
    } else if (const auto it = before.find(lead->name); it != before.end()) {
        leadWords = l10n.t("qev.ivu.away.lead.moved", {{"project", lead->name},
                                                       {"from", awayStateWord(it->second, l10n)},
                                                       {"to", awayStateWord(lead->kind, l10n)}});
    } else {
        leadWords =
            l10n.t("qev.ivu.away.lead.appeared", {{"project", lead->name}, {"to", awayStateWord(lead->kind, l10n)}});
    }

    const std::size_t o = others.size();
    const std::size_t u = unmeasured.size();
    std::string tail;
    // Tail by counts: o=0 and u=0 says nothing else; o≥2 and u=0 counts the others; o=0 and u=1
    // names that project. o=0 with u of 2 or more counts them, any o and u of at least 1 gives
    // both counts, and otherwise o=1 describes that single other.
    if (o == 0 && u == 0) {
        tail = l10n.t("qev.ivu.away.tail.nothingElse");
    } else if (o >= 2 && u == 0) {
        tail = l10n.plural("qev.ivu.away.tail.more", static_cast<std::int64_t>(o));
    } else if (o == 0 && u == 1) {
        tail = l10n.t("qev.ivu.away.tail.unmeasuredNamed",
                      {{"project", unmeasured[0]->name}, {"state", awayStateWord(unmeasured[0]->kind, l10n)}});
    } else if (o == 0) {
        tail = l10n.plural("qev.ivu.away.tail.unmeasured", static_cast<std::int64_t>(u));
    } else if (u >= 1) {
        tail = l10n.t("qev.ivu.away.tail.moreAndUnmeasured",
                      {{"more", std::to_string(o)}, {"unmeasured", std::to_string(u)}});
    } else {
        const IvuAwayProject& other = *others[0];
        // The single other is described by its new highs when it has any, and otherwise by its new
        // state.
        tail = other.newHighs > 0 ? l10n.plural("qev.ivu.away.tail.oneHigh", other.newHighs,
                                                {{"project", other.name}, {"severity", awaySeverity(other)}})
                                  : l10n.t("qev.ivu.away.tail.oneMoved",
                                           {{"project", other.name}, {"to", awayStateWord(other.kind, l10n)}});
    }
    return l10n.t("qev.ivu.away.sentence", {{"lead", leadWords}, {"tail", tail}});
}

void IvuAwayTracker::leave(Clock::time_point at, IvuAwayBaseline baseline) {
    // The first leave wins; another leave before returned keeps the earlier time and baseline.
    if (leftAt_) return;
    leftAt_ = at;
    baseline_ = std::move(baseline);
}

std::optional<std::string> IvuAwayTracker::returned(Clock::time_point at, const std::vector<IvuAwayProject>& now,
                                                    const qevkit::L10n& l10n) {
    if (!leftAt_) return std::nullopt;
    const Clock::time_point left = *leftAt_;
    // The stored state is consumed before the threshold check, so even a short absence clears the
    // leave.
    const IvuAwayBaseline baseline = std::move(baseline_);
    leftAt_.reset();
    baseline_.clear();
    // The absence is measured in seconds against threshold_; a shorter absence gives no sentence.
    if (std::chrono::duration<double>(at - left).count() < threshold_) return std::nullopt;
    return IvuAwayLine::line(baseline, now, l10n);
}

}  // namespace ivukit
