/*
 * Builds crew seats, computes and stores their integrity digest, and converts seats to and from
 * JSON. Every seat goes through the six-field make, which fills the fixed fields from their
 * defaults and takes the digest last over the canonical payload. Decoding checks the schema
 * version, the task classes, each text field, the fixed kind, status, level and provenance, and
 * each competency, in that order, and reports the first refusal. The digest is only read on
 * decode; comparing it is left to digestIsValid.
 */
#include "qevkit/crew/model/crew_seat.h"

#include <nlohmann/json.hpp>

namespace qevkit::crew {

// Derives every field from the role. For example, cto in engineering reporting to the chief of
// staff gives seat id "cto", title "crew.role.cto.title", department "engineering", supervisor
// "ivu", and one competency {"cto", "working", "declared", no evidence}.
CrewSeat CrewSeat::make(CompanyRole role, std::string displayName, CrewDepartment department,
                        const CrewSupervisor& supervisor) {
    std::string raw(rawValue(role));
    std::vector<CrewCompetency> competencies{CrewCompetency{raw, "working", "declared", {}}};
    return make(raw, std::move(displayName), titleKey(role), std::string(rawValue(department)), supervisor.seatId(),
                std::move(competencies));
}

// schemaVersion, seatKind, status and allowedTaskClasses keep their defaults, which are the only
// values decode accepts.
CrewSeat CrewSeat::make(std::string seatId, std::string displayName, std::string title, std::string department,
                        std::string supervisorSeatId, std::vector<CrewCompetency> competencies) {
    CrewSeat seat;
    seat.seatId = std::move(seatId);
    seat.displayName = std::move(displayName);
    seat.title = std::move(title);
    seat.department = std::move(department);
    seat.supervisorSeatId = std::move(supervisorSeatId);
    seat.competencies = std::move(competencies);
    // Taken last, after all fields are set, because the payload reads every one of them; setting a
    // field after this line would leave the digest stale.
    seat.integrityDigest = seat.recomputedDigest();
    return seat;
}

// Goes through make so the new name is covered by a fresh digest. The fixed fields are reset to
// their defaults, not copied from this seat.
CrewSeat CrewSeat::renamed(std::string newName) const {
    return make(seatId, std::move(newName), title, department, supervisorSeatId, competencies);
}

// Every field except integrityDigest itself. Because Object is a std::map, the order of the keys
// below has no effect on the serialized bytes.
CrewStableJSON::Value CrewSeat::digestPayload() const {
    using CrewStableJSON::Array;
    using CrewStableJSON::Object;
    Array comps;
    for (const CrewCompetency& c : competencies) {
        // Copies each text into the Value array, so the evidence refs keep their order in the
        // payload.
        Array evidence(c.evidenceRefs.begin(), c.evidenceRefs.end());
        comps.emplace_back(Object{{"competencyId", c.competencyId},
                                  {"level", c.level},
                                  {"provenance", c.provenance},
                                  {"evidenceRefs", std::move(evidence)}});
    }
    // allowedTaskClasses is copied element by element into an array, just like the evidence refs.
    return Object{{"schemaVersion", schemaVersion},
                  {"seatId", seatId},
                  {"displayName", displayName},
                  {"seatKind", seatKind},
                  {"title", title},
                  {"department", department},
                  {"supervisorSeatId", supervisorSeatId},
                  {"status", status},
                  {"competencies", std::move(comps)},
                  {"allowedTaskClasses", Array(allowedTaskClasses.begin(), allowedTaskClasses.end())}};
}

namespace {

// Returns false for a missing key or a non-string value; out is then left as it was.
bool seatTextMember(const nlohmann::json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// Clears out first, so on a false return it may hold the strings read before the first non-string
// item.
bool seatTextList(const nlohmann::json& value, std::vector<std::string>& out) {
    if (!value.is_array()) return false;
    out.clear();
    for (const auto& item : value) {
        if (!item.is_string()) return false;
        out.push_back(item.get<std::string>());
    }
    return true;
}

}  // namespace

// Each check returns at the first failure, so an object that is both of an unknown schema and
// missing fields reports only UnknownSchema.
std::expected<CrewSeat, CrewSeat::DecodingRefusal> CrewSeat::decode(const nlohmann::json& object) {
    const auto malformed = std::unexpected(DecodingRefusal{Malformed{}});
    if (!object.is_object()) return malformed;
    CrewSeat seat;
    auto version = object.find("schemaVersion");
    // A version written as a float such as 1.0 is not an integer and is refused as Malformed, not
    // as an unknown schema.
    if (version == object.end() || !version->is_number_integer()) return malformed;
    const long long v = version->get<long long>();
    // Carries the version read, e.g. 2, so the caller can report it.
    if (v != kCurrentSchemaVersion) return std::unexpected(DecodingRefusal{UnknownSchema{v}});
    seat.schemaVersion = kCurrentSchemaVersion;
    auto classes = object.find("allowedTaskClasses");
    if (classes == object.end() || !seatTextList(*classes, seat.allowedTaskClasses)) return malformed;
    // Only the exact list ["ownsFinding"] passes; an empty list, a different class or an extra
    // entry is refused with the list as read.
    if (seat.allowedTaskClasses != std::vector<std::string>{std::string(kTaskClass)})
        return std::unexpected(DecodingRefusal{HoldsTaskClasses{seat.allowedTaskClasses}});
    if (!seatTextMember(object, "seatId", seat.seatId) || !seatTextMember(object, "displayName", seat.displayName) ||
        !seatTextMember(object, "seatKind", seat.seatKind) || seat.seatKind != kSeatKind ||
        !seatTextMember(object, "title", seat.title) || !seatTextMember(object, "department", seat.department) ||
        !seatTextMember(object, "supervisorSeatId", seat.supervisorSeatId) ||
        !seatTextMember(object, "status", seat.status) || seat.status != kStatus)
        return malformed;
    auto comps = object.find("competencies");
    if (comps == object.end() || !comps->is_array()) return malformed;
    // Starts from an empty list so that only the decoded competencies remain.
    seat.competencies.clear();
    for (const auto& item : *comps) {
        if (!item.is_object()) return malformed;
        CrewCompetency c;
        // level and provenance must be the single allowed values; any other text counts as
        // Malformed.
        if (!seatTextMember(item, "competencyId", c.competencyId) || !seatTextMember(item, "level", c.level) ||
            c.level != "working" || !seatTextMember(item, "provenance", c.provenance) || c.provenance != "declared")
            return malformed;
        auto evidence = item.find("evidenceRefs");
        if (evidence == item.end() || !seatTextList(*evidence, c.evidenceRefs)) return malformed;
        seat.competencies.push_back(std::move(c));
    }
    // Read last and stored as given; a hand-edited seat still decodes here, and only digestIsValid
    // tells it apart.
    if (!seatTextMember(object, "integrityDigest", seat.integrityDigest)) return malformed;
    return seat;
}

// Writes the same member names that decode reads, so a seat holding the fixed values decodes back
// to an equal seat.
nlohmann::json CrewSeat::encode() const {
    nlohmann::json comps = nlohmann::json::array();
    for (const CrewCompetency& c : competencies)
        comps.push_back({{"competencyId", c.competencyId},
                         {"evidenceRefs", c.evidenceRefs},
                         {"level", c.level},
                         {"provenance", c.provenance}});
    return {{"allowedTaskClasses", allowedTaskClasses},
            {"competencies", std::move(comps)},
            {"department", department},
            {"displayName", displayName},
            {"integrityDigest", integrityDigest},
            {"schemaVersion", schemaVersion},
            {"seatId", seatId},
            {"seatKind", seatKind},
            {"status", status},
            {"supervisorSeatId", supervisorSeatId},
            {"title", title}};
}

}  // namespace qevkit::crew
