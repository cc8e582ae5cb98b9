/*
 * Builds the roster records that a crew seat and its finding assignments are published as. make
 * fills an assignment from the seat and a finding key. rosterAssignment lays that assignment over
 * the full contract field set, digests it and converts it to plain JSON. rosterSeat does the same
 * for the seat but keeps the seat's stored digest. Both use millisecond stamps floored from the
 * given time.
 */
#include "qevkit/crew/assignment/crew_assignment.h"

#include "qevkit/crew/assignment/roster_assignment_contract.h"

namespace qevkit::crew {

namespace {

// Floors, so a time before 1970 with a fraction moves a millisecond further back rather than
// toward zero.
std::int64_t assignmentEpochMs(std::chrono::system_clock::time_point at) {
    return std::chrono::floor<std::chrono::milliseconds>(at).time_since_epoch().count();
}

}  // namespace

CrewAssignment CrewAssignment::make(const CrewSeat& seat, std::string_view findingKey,
                                    std::chrono::system_clock::time_point at) {
    CrewAssignment out;
    // Keeps 32 of the 64 hex characters of the hash behind a fixed prefix.
    out.assignmentId = "finding:" + CrewStableJSON::sha256Hex(findingKey).substr(0, 32);
    out.seatId = seat.seatId;
    out.taskClass = std::string(CrewSeat::kTaskClass);
    out.department = seat.department;
    out.supervisorSeatId = seat.supervisorSeatId;
    out.startsAt = assignmentEpochMs(at);
    return out;
}

nlohmann::json CrewAssignment::rosterAssignment(std::string_view tenantId) const {
    using CrewStableJSON::Array;
    using CrewStableJSON::Value;
    // Every key in the contract's field list except the digest is present; members the assignment
    // does not carry are null or empty arrays, which the contract's nullable and list rules
    // accept.
    CrewStableJSON::Object record{
        {"schemaVersion", Value(RosterAssignmentContract::version)},
        {"assignmentId", Value(assignmentId)},
        {"tenantId", Value(std::string(tenantId))},
        {"seatId", Value(seatId)},
        {"taskClass", Value(taskClass)},
        {"projectId", Value()},
        {"department", Value(department)},
        {"sprintId", Value()},
        {"sessionId", Value()},
        {"requiredCompetencies", Value(Array{})},
        {"permittedToolIds", Value(Array{})},
        {"dataClasses", Value(Array{})},
        {"effectiveBylawHash", Value(RosterAssignmentContract::emptyBylawHash())},
        {"effectiveBylawScopes", Value(Array{})},
        {"supervisorSeatId", Value(supervisorSeatId)},
        {"acceptanceCriteria", Value(Array{})},
        {"startsAt", Value(startsAt)},
        {"expiresAt", Value()},
    };
    // The digest covers the record before integrityDigest is added; the contract's check erases
    // that key and hashes again, so adding it first would never match.
    const std::string digest = CrewStableJSON::sha256Hex(CrewStableJSON::serialize(Value(record)));
    record.emplace("integrityDigest", Value(digest));
    return RosterAssignmentContract::jsonObject(Value(std::move(record)));
}

nlohmann::json rosterSeat(const CrewSeat& seat, std::string_view tenantId, std::chrono::system_clock::time_point at) {
    CrewStableJSON::Value payload = seat.digestPayload();
    auto* object = std::get_if<CrewStableJSON::Object>(&payload.v);
    // A payload that is not an object yields an empty JSON object rather than a partial record.
    if (!object) return nlohmann::json::object();
    const std::int64_t stamp = assignmentEpochMs(at);
    (*object)["tenantId"] = CrewStableJSON::Value(std::string(tenantId));
    (*object)["businessUnit"] = CrewStableJSON::Value();
    (*object)["toolBindings"] = CrewStableJSON::Array{};
    (*object)["bylawScopes"] = CrewStableJSON::Array{};
    (*object)["createdAt"] = CrewStableJSON::Value(stamp);
    (*object)["updatedAt"] = CrewStableJSON::Value(stamp);
    (*object)["integrityDigest"] = CrewStableJSON::Value(seat.integrityDigest);
    return RosterAssignmentContract::jsonObject(payload);
}

}  // namespace qevkit::crew
