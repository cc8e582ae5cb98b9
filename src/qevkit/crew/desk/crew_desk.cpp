/*
 * Caches roster seat records and answers which crew seat owns a finding. owner routes the finding
 * and resolves the routed role to a seat on duty. It then builds an assignment and has the
 * contract validate it against a record from the shared cache. owners repeats this for each
 * finding with one time. The cache sits behind a shared pointer, so copies of a desk share their
 * records.
 */
#include "qevkit/crew/desk/crew_desk.h"

#include "qevkit/crew/model/crew_catalogue.h"

namespace qevkit::crew {

const RosterAssignmentContract::SeatRecord& CrewDeskSeatRecords::record(const CrewSeat& seat,
                                                                        std::chrono::system_clock::time_point at) {
    // Records are keyed by seat id and by the time floored to whole milliseconds, so two calls for
    // one seat within the same millisecond reuse one record. The lock covers both the lookup and
    // the insertion.
    const std::int64_t ms = std::chrono::floor<std::chrono::milliseconds>(at).time_since_epoch().count();
    const std::lock_guard<std::mutex> guard(lock_);
    auto key = std::make_pair(seat.seatId, ms);
    if (const auto found = kept_.find(key); found != kept_.end()) return found->second;
    // emplace returns the new node, and the returned reference stays valid because map entries are
    // never erased.
    return kept_
        .emplace(std::move(key), RosterAssignmentContract::SeatRecord(rosterSeat(seat, CrewDesk::localTenant, at)))
        .first->second;
}

std::size_t CrewDeskSeatRecords::builtCount() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return kept_.size();
}

CrewDesk::CrewDesk(Crew crew)
    : crew_(std::move(crew)), router_(CrewRouting::table()), records_(std::make_shared<CrewDeskSeatRecords>()) {
    // insert_or_assign lets a later seat with the same role replace an earlier one. Seats without
    // a role are skipped.
    for (const CrewSeat& seat : crew_.seats)
        if (const std::optional<CompanyRole> role = seat.role()) onDuty_.insert_or_assign(*role, seat);
}

const CrewSeat* CrewDesk::resolve(CompanyRole role) const {
    if (const auto found = onDuty_.find(role); found != onDuty_.end()) return &found->second;
    std::optional<CrewCatalogueRow> row = CrewCatalogue::row(role);
    std::optional<CompanyRole> next = row ? row->reportsTo.role() : std::nullopt;
    // Takes up to 50 steps up the catalogue's supervising roles; for example, an sre that is not
    // on duty tries devops, then cto. The walk stops when a row names no supervising role.
    for (int steps = 0; next && steps < 50; ++steps) {
        if (const auto found = onDuty_.find(*next); found != onDuty_.end()) return &found->second;
        row = CrewCatalogue::row(*next);
        next = row ? row->reportsTo.role() : std::nullopt;
    }
    if (const auto cto = onDuty_.find(CompanyRole::cto); cto != onDuty_.end()) return &cto->second;
    return nullptr;
}

CrewOwnership CrewDesk::owner(const CrewFindingRef& finding, std::chrono::system_clock::time_point at) const {
    CrewRoute route = router_.route(finding);
    const CrewSeat* seat = resolve(route.routedRole);
    // No seat at all: the finding goes to the chief of staff, with its route and no assignment.
    if (!seat) return {CrewOwnership::Owned{CrewOwner{}, std::move(route), std::nullopt}};
    CrewAssignment assignment = CrewAssignment::make(*seat, finding.key, at);
    std::vector<std::string> codes =
        RosterAssignmentContract::validate(assignment.rosterAssignment(localTenant), records_->record(*seat, at));
    // Any validation code at all refuses the assignment.
    if (!codes.empty()) return {CrewOwnership::Refused{std::move(codes)}};
    return {CrewOwnership::Owned{CrewOwner{*seat}, std::move(route), std::move(assignment)}};
}

std::vector<CrewOwnership> CrewDesk::owners(const std::vector<CrewFindingRef>& findings,
                                            std::chrono::system_clock::time_point at) const {
    std::vector<CrewOwnership> out;
    out.reserve(findings.size());
    for (const CrewFindingRef& finding : findings) out.push_back(owner(finding, at));
    return out;
}

}  // namespace qevkit::crew
