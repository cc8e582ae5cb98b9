/*
 * Turns crew ownership answers into the owner lines shown on finding cards. `face` words one
 * answer in one of two ways. A refusal becomes a flagged line listing its codes. An owned answer
 * becomes the owner's seat, or the fixed ivu wording when there is no seat, plus the route that
 * matched, with a delegated suffix when the routed role is not the owner's role. `faces` turns
 * findings into crew finding refs, asks a CrewDesk built from the reading for their owners at the
 * given time, and words each answer in turn. CrewOwnerLineMemo puts a small least-recently-used
 * list, keyed by refs, locale and reading, in front of `faces`.
 */
#include "ivukit/crewboard/ownerlines/crew_owner_line.h"

#include <algorithm>

#include "qevkit/crew/wording/crew_copy.h"
#include "qevkit/findings/crewref/crew_finding_ref_of.h"

namespace ivukit {

namespace crew = qevkit::crew;

namespace {

// A reading whose kind is not `read`, or a crew with no seats, gives no lines at all.
bool ownerLinesShowNothing(const crew::CrewStore::Reading& reading) {
    return reading.kind != crew::CrewStore::Reading::Kind::read || reading.crew.seats.empty();
}

// The separator goes only between parts, so {"A","B"} with ", " gives "A, B", and an empty list
// gives "".
std::string ownerLinesJoined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

}  // namespace

namespace CrewOwnerLine {

// A refusal is checked first, gives a flagged line with no route, and wins over ownership; an
// answer that is neither refused nor owned gives no line.
std::optional<CrewOwnerLineFace> face(const crew::CrewOwnership& answer, const qevkit::L10n& l10n) {
    if (const auto* refused = answer.refused())
        return CrewOwnerLineFace{l10n.t("qev.crew.owner.refused", {{"codes", ownerLinesJoined(refused->codes, ", ")}}),
                                 std::nullopt, true};
    const auto* owned = answer.owned();
    if (!owned) return std::nullopt;
    CrewOwnerLineFace line;
    // Stays empty when the owner has no seat, which always adds the delegated suffix below.
    std::optional<crew::CompanyRole> ownerRole;
    if (owned->owner.seat) {
        const crew::CrewSeat& seat = *owned->owner.seat;
        line.owner =
            l10n.t("qev.crew.owner.seat", {{"name", seat.displayName}, {"title", crew::CrewCopy::title(l10n, seat)}});
        ownerRole = seat.role();
    } else {
        line.owner = l10n.t("qev.crew.owner.ivu");
    }
    const auto& match = owned->route.match;
    std::string route;
    switch (match.kind) {
        case crew::CrewRoute::MatchKind::domain:
            route = l10n.t("qev.crew.owner.routeDomain", {{"domain", match.text}});
            break;
        case crew::CrewRoute::MatchKind::path:
            route = l10n.t("qev.crew.owner.routePath", {{"pattern", match.text}});
            break;
        case crew::CrewRoute::MatchKind::unrouted: route = l10n.t("qev.crew.owner.routeUnrouted"); break;
    }
    // Added when there is no owner seat or the seat's role differs from the role the route chose,
    // so a path route to one role owned by a seat of another role reads as the pattern, a middle
    // dot, then the delegated wording naming the routed role's title.
    if (!ownerRole || *ownerRole != owned->route.routedRole)
        route += " \u00B7 " +
                 l10n.t("qev.crew.owner.delegated", {{"title", crew::CrewCopy::title(l10n, owned->route.routedRole)}});
    line.route = std::move(route);
    return line;
}

CrewOwnerLineFaces faces(const std::vector<qevkit::QevFindingItem>& findings, const crew::CrewStore::Reading& reading,
                         std::chrono::system_clock::time_point at, const qevkit::L10n& l10n) {
    // Returns one empty entry per finding so the result still lines up with the list; an empty
    // list gives an empty vector either way.
    if (ownerLinesShowNothing(reading)) return CrewOwnerLineFaces(findings.size());
    if (findings.empty()) return {};
    std::vector<crew::CrewFindingRef> refs;
    refs.reserve(findings.size());
    for (const auto& finding : findings) refs.push_back(qevkit::crewFindingRef(finding));
    const crew::CrewDesk desk(reading.crew);
    CrewOwnerLineFaces out;
    out.reserve(findings.size());
    // One face is pushed per answer the desk returns, in the desk's order.
    for (const auto& answer : desk.owners(refs, at)) out.push_back(face(answer, l10n));
    return out;
}

}  // namespace CrewOwnerLine

CrewOwnerLineFaces CrewOwnerLineMemo::faces(const std::vector<qevkit::QevFindingItem>& findings,
                                            const crew::CrewStore::Reading& reading,
                                            std::chrono::system_clock::time_point at) {
    // Same early return as the free function, so such readings are never stored or counted in
    // computed_.
    if (ownerLinesShowNothing(reading)) return CrewOwnerLineFaces(findings.size());
    Key key{{}, l10n_.locale(), reading};
    key.refs.reserve(findings.size());
    for (const auto& finding : findings) key.refs.push_back(qevkit::crewFindingRef(finding));
    // Linear search over at most kCapacity entries; a hit needs equal refs, locale and the whole
    // reading. `at` is not compared, so a hit returns lines worded for an earlier time.
    const auto hit = std::ranges::find_if(kept_, [&key](const auto& entry) { return entry.first == key; });
    // A hit is moved to the back, keeping kept_ ordered least recently used first, and a copy of
    // its lines is returned.
    if (hit != kept_.end()) {
        auto entry = std::move(*hit);
        kept_.erase(hit);
        kept_.push_back(std::move(entry));
        return kept_.back().second;
    }
    // Counts misses only.
    ++computed_;
    CrewOwnerLineFaces lines = CrewOwnerLine::faces(findings, reading, at, l10n_);
    kept_.emplace_back(std::move(key), lines);
    // Drops the oldest entries from the front until kCapacity remain; at 65 entries with a
    // capacity of 64, exactly one goes.
    if (kept_.size() > kCapacity) kept_.erase(kept_.begin(), kept_.begin() + (kept_.size() - kCapacity));
    return lines;
}

}  // namespace ivukit
