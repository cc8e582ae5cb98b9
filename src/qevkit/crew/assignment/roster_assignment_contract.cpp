/*
 * Checks an assignment record against a seat record, both as plain nlohmann JSON, and converts
 * between that form and the CrewStableJSON canonical form used for digests. validate runs in
 * stages: shape rules on the assignment alone, then the integrity digest, then the seat record's
 * validity, then cross-checks that the seat's ids, status, task classes, competencies, tool
 * bindings and bylaw scopes cover what the assignment asks. A later stage runs only when earlier
 * ones found nothing, because the digest needs a convertible record and the cross-checks need a
 * valid seat. The key lists and the empty-bylaw hash are function-local statics built on first
 * use.
 */
#include "qevkit/crew/assignment/roster_assignment_contract.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "qevkit/foundation/core/icu_utf8.h"

namespace qevkit::crew {

namespace {

// 2^53 - 1, the largest integer a double holds exactly; whole numbers are kept within it so they
// survive a trip through a double.
constexpr std::int64_t kContractMaxSafeInteger = 9007199254740991;

using Json = nlohmann::json;

// The code points listed here count as blank for nonEmpty, which tests code points rather than
// bytes.
bool contractIsBlank(UChar32 c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// An exact, case-sensitive match of a JSON string against the allowed names; a missing member or a
// non-string is never one of them.
bool contractOneOf(const Json* value, const std::vector<std::string>& allowed) {
    return value && value->is_string() &&
           std::ranges::find(allowed, value->get_ref<const std::string&>()) != allowed.end();
}

// Null when the key is absent, or when object is not a JSON object, since find then returns end.
const Json* contractMember(const Json& object, const std::string& key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A whole number within the given bounds; booleans are never numbers.
std::optional<std::int64_t> contractWhole(const Json* value, std::int64_t low, std::int64_t high) {
    if (!value) return std::nullopt;
    // Unsigned values are compared with high before the cast, so a value above the int64 range
    // cannot wrap negative and slip through.
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(high)) return std::nullopt;
        return static_cast<std::int64_t>(u) >= low ? std::optional(static_cast<std::int64_t>(u)) : std::nullopt;
    }
    if (value->is_number_integer()) {
        const auto i = value->get<std::int64_t>();
        return i >= low && i <= high ? std::optional(i) : std::nullopt;
    }
    // A float counts when it has no fraction: 3.0 gives 3, while 3.5 and NaN give none.
    if (value->is_number_float()) {
        const double d = value->get<double>();
        if (!std::isfinite(d) || std::floor(d) != d) return std::nullopt;
        if (d < static_cast<double>(low) || d > static_cast<double>(high)) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    // Strings, booleans, null and containers all end here.
    return std::nullopt;
}

// Null counts as given; only an absent member or a blank or non-string value fails.
bool contractNullableId(const Json* value) {
    return value && (value->is_null() || RosterAssignmentContract::nonEmpty(value));
}

bool contractScopesValid(const Json* value) {
    // An empty array is valid; each element must be one of the contract's scope names.
    if (!value || !value->is_array()) return false;
    return std::ranges::all_of(
        *value, [](const Json& e) { return contractOneOf(&e, RosterAssignmentContract::bylawScopes()); });
}

// Yields an empty string for a missing or non-string member, so two such members compare equal.
std::string contractText(const Json& object, const char* key) {
    const Json* value = contractMember(object, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// With memberKey, each element's named member is collected instead of the element itself; elements
// without a string there are skipped, and duplicates collapse.
std::set<std::string> contractStringSet(const Json* array, const char* memberKey = nullptr) {
    std::set<std::string> out;
    if (!array || !array->is_array()) return out;
    for (const Json& element : *array) {
        const Json* item = &element;
        if (memberKey) item = element.is_object() ? contractMember(element, memberKey) : nullptr;
        if (item && item->is_string()) out.insert(item->get<std::string>());
    }
    return out;
}

bool contractCovers(const std::set<std::string>& wanted, const std::set<std::string>& held) {
    // True when every wanted name is held, so an empty wanted set is always covered; std::set
    // keeps both sides sorted, as includes needs.
    return std::ranges::includes(held, wanted);
}

bool contractDigestMatches(const Json& object) {
    const Json* stored = contractMember(object, "integrityDigest");
    if (!stored || !stored->is_string()) return false;
    // The stored digest is a string and so converts: convert the whole
    // record and leave the digest out after, rather than copy the record.
    std::optional<CrewStableJSON::Value> stable = RosterAssignmentContract::stableValue(object);
    // stableValue fails on any boolean, fraction or too-large number anywhere in the record, and
    // that failure reads as a mismatch.
    auto* members = stable ? std::get_if<CrewStableJSON::Object>(&stable->v) : nullptr;
    if (!members) return false;
    members->erase("integrityDigest");
    // Compared as exact strings, so the stored digest must be written exactly as sha256Hex writes
    // it.
    return CrewStableJSON::sha256Hex(CrewStableJSON::serialize(*stable)) == stored->get_ref<const std::string&>();
}

}  // namespace

namespace RosterAssignmentContract {

// The 19 keys an assignment may carry; validate reports any other key once, as
// assignment.unknownKeys.
const std::vector<std::string>& fields() {
    static const std::vector<std::string> keys = {"schemaVersion",      "assignmentId",
                                                  "tenantId",           "seatId",
                                                  "taskClass",          "projectId",
                                                  "department",         "sprintId",
                                                  "sessionId",          "requiredCompetencies",
                                                  "permittedToolIds",   "dataClasses",
                                                  "effectiveBylawHash", "effectiveBylawScopes",
                                                  "supervisorSeatId",   "acceptanceCriteria",
                                                  "startsAt",           "expiresAt",
                                                  "integrityDigest"};
    return keys;
}
const std::vector<std::string>& requiredIds() {
    static const std::vector<std::string> keys = {"assignmentId", "tenantId", "seatId", "taskClass"};
    return keys;
}
const std::vector<std::string>& nullableIds() {
    static const std::vector<std::string> keys = {"projectId", "department", "sprintId", "sessionId",
                                                  "supervisorSeatId"};
    return keys;
}
const std::vector<std::string>& stringLists() {
    static const std::vector<std::string> keys = {"requiredCompetencies", "permittedToolIds", "dataClasses",
                                                  "acceptanceCriteria"};
    return keys;
}
const std::vector<std::string>& bylawScopes() {
    static const std::vector<std::string> names = {"enterprise", "group",   "business_unit", "department", "project",
                                                   "sprint",     "session", "user",          "device"};
    return names;
}
const std::vector<std::string>& provenances() {
    static const std::vector<std::string> names = {"declared", "locally_observed", "device_attested",
                                                   "independently_verified"};
    return names;
}
// The digest of a canonical bylaw with empty categories, rules and scope chain, computed once on
// first call; rosterAssignment writes it into new assignments.
const std::string& emptyBylawHash() {
    static const std::string hash = CrewStableJSON::sha256Hex(
        CrewStableJSON::serialize(CrewStableJSON::Object{{"categories", CrewStableJSON::Array{}},
                                                         {"rules", CrewStableJSON::Array{}},
                                                         {"scopeChain", CrewStableJSON::Array{}}}));
    return hash;
}

bool nonEmpty(const Json* value) {
    if (!value || !value->is_string()) return false;
    // Walks by code point with moveIndex32, so a blank outside the one-byte range, such as U+3000,
    // is judged whole: an empty string and U+3000 followed by a space are blank, while U+3000
    // followed by x is not.
    const icu::UnicodeString text = IcuUtf8::unicode(value->get_ref<const std::string&>());
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
        if (!contractIsBlank(text.char32At(i))) return true;
    return false;
}

// A whole millisecond count from 0 to 2^53 - 1; the float 1000.0 passes as 1000.
bool epochMs(const Json* value) { return contractWhole(value, 0, kContractMaxSafeInteger).has_value(); }

bool isSha256Hex(const Json* value) {
    if (!value || !value->is_string()) return false;
    const std::string& text = value->get_ref<const std::string&>();
    // Exactly 64 lowercase hex digits; an uppercase digest is refused.
    return text.size() == 64 &&
           std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool isStringList(const Json* value) {
    // An empty array passes; a single blank or non-string element fails the whole list.
    return value && value->is_array() && std::ranges::all_of(*value, [](const Json& e) { return nonEmpty(&e); });
}

bool competencyIsValid(const Json& value) {
    if (!value.is_object()) return false;
    static const std::vector<std::string> levels = {"awareness", "working", "advanced", "expert"};
    return nonEmpty(contractMember(value, "competencyId")) && contractOneOf(contractMember(value, "level"), levels) &&
           contractOneOf(contractMember(value, "provenance"), provenances()) &&
           isStringList(contractMember(value, "evidenceRefs"));
}

bool seatIsValid(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return false;
    const Json& seat = *value;
    static const std::vector<std::string> kinds = {"human", "virtual_employee", "agent"};
    static const std::vector<std::string> statuses = {"active", "inactive", "pending"};
    // Each check returns at the first failure, since the answer is only valid or not.
    for (const char* key : {"seatId", "tenantId", "displayName", "title"})
        if (!nonEmpty(contractMember(seat, key))) return false;
    if (!contractOneOf(contractMember(seat, "seatKind"), kinds)) return false;
    if (!contractOneOf(contractMember(seat, "status"), statuses)) return false;
    const Json* competencies = contractMember(seat, "competencies");
    if (!competencies || !competencies->is_array() || !std::ranges::all_of(*competencies, competencyIsValid))
        return false;
    const Json* tools = contractMember(seat, "toolBindings");
    if (!tools || !tools->is_array()) return false;
    for (const Json& tool : *tools)
        if (!tool.is_object() || !nonEmpty(contractMember(tool, "toolId")) ||
            !nonEmpty(contractMember(tool, "permissionClass")) ||
            !contractOneOf(contractMember(tool, "provenance"), provenances()))
            return false;
    if (!contractScopesValid(contractMember(seat, "bylawScopes"))) return false;
    if (!isStringList(contractMember(seat, "allowedTaskClasses"))) return false;
    for (const char* key : {"createdAt", "updatedAt"}) {
        const Json* stamp = contractMember(seat, key);
        // The stamps need only be numbers, so a fraction or a negative value passes here, unlike
        // the assignment's startsAt.
        if (!stamp || !stamp->is_number()) return false;
    }
    return true;
}

SeatRecord::SeatRecord(const std::optional<Json>& value) {
    // When the seat fails, object stays empty and isValid reports false.
    if (seatIsValid(value)) object = value;
}

std::optional<CrewStableJSON::Value> stableValue(const Json& value) {
    // Containers convert element by element, and one failure anywhere fails the whole value, so
    // [1, true] gives none.
    if (value.is_null()) return CrewStableJSON::Value{};
    if (value.is_string()) return CrewStableJSON::Value(value.get<std::string>());
    if (value.is_array()) {
        CrewStableJSON::Array out;
        for (const Json& element : value) {
            std::optional<CrewStableJSON::Value> converted = stableValue(element);
            if (!converted) return std::nullopt;
            out.push_back(std::move(*converted));
        }
        return CrewStableJSON::Value(std::move(out));
    }
    if (value.is_object()) {
        CrewStableJSON::Object out;
        for (const auto& [key, element] : value.items()) {
            std::optional<CrewStableJSON::Value> converted = stableValue(element);
            if (!converted) return std::nullopt;
            out.emplace(key, std::move(*converted));
        }
        return CrewStableJSON::Value(std::move(out));
    }
    if (const std::optional<std::int64_t> whole =
            contractWhole(&value, -kContractMaxSafeInteger, kContractMaxSafeInteger))
        return CrewStableJSON::Value(*whole);
    return std::nullopt;
}

// Reverses stableValue: Null becomes JSON null, containers recurse, and any other alternative is
// built directly with the json constructor.
Json jsonObject(const CrewStableJSON::Value& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, CrewStableJSON::Null>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, CrewStableJSON::Array>) {
                Json out = Json::array();
                for (const CrewStableJSON::Value& element : v) out.push_back(jsonObject(element));
                return out;
            } else if constexpr (std::is_same_v<T, CrewStableJSON::Object>) {
                Json out = Json::object();
                for (const auto& [key, element] : v) out[key] = jsonObject(element);
                return out;
            } else {
                return Json(v);
            }
        },
        value.v);
}

std::vector<std::string> validate(const std::optional<Json>& assignment, const SeatRecord& record) {
    // A missing or non-object assignment gets this single code, and the seat is not looked at.
    if (!assignment || !assignment->is_object()) return {"assignment.notAnObject"};
    const Json& a = *assignment;
    std::vector<std::string> codes;
    for (const auto& [key, _] : a.items())
        if (std::ranges::find(fields(), key) == fields().end()) {
            codes.emplace_back("assignment.unknownKeys");
            break;
        }
    const Json* schema = contractMember(a, "schemaVersion");
    // low and high both equal version, so only 1, or the float 1.0, is accepted.
    if (!contractWhole(schema, version, version)) codes.emplace_back("schemaVersion.unknown");
    for (const std::string& key : requiredIds())
        if (!nonEmpty(contractMember(a, key))) codes.push_back(key + ".required");
    for (const std::string& key : nullableIds())
        if (!contractNullableId(contractMember(a, key))) codes.push_back(key + ".invalid");
    for (const std::string& key : stringLists())
        if (!isStringList(contractMember(a, key))) codes.push_back(key + ".invalid");
    if (!isSha256Hex(contractMember(a, "effectiveBylawHash"))) codes.emplace_back("effectiveBylawHash.invalid");
    if (!contractScopesValid(contractMember(a, "effectiveBylawScopes")))
        codes.emplace_back("effectiveBylawScopes.invalid");
    const std::optional<std::int64_t> startsAt =
        contractWhole(contractMember(a, "startsAt"), 0, kContractMaxSafeInteger);
    if (!startsAt) codes.emplace_back("startsAt.invalid");
    const Json* expires = contractMember(a, "expiresAt");
    // expiresAt must be null, or a millisecond stamp strictly after a valid startsAt: with
    // startsAt 1000, 1000 fails and 1001 passes; an absent member fails.
    const bool expiresOk =
        expires && (expires->is_null() ||
                    (startsAt && epochMs(expires) && *contractWhole(expires, 0, kContractMaxSafeInteger) > *startsAt));
    if (!expiresOk) codes.emplace_back("expiresAt.invalid");
    // Shape errors end the check before the digest, since stableValue may fail on such a record;
    // the seat's validity is still reported alongside them.
    if (!codes.empty()) {
        if (!record.isValid()) codes.emplace_back("seat.invalid");
        return codes;
    }
    if (!contractDigestMatches(a)) {
        codes.emplace_back("integrityDigest.mismatch");
        if (!record.isValid()) codes.emplace_back("seat.invalid");
        return codes;
    }
    // The seat is read only from here on, so the cross-checks can count on the member types that
    // seatIsValid required.
    if (!record.isValid()) return {"seat.invalid"};
    const Json& seat = *record.object;
    if (contractText(a, "seatId") != contractText(seat, "seatId")) codes.emplace_back("seatId.mismatch");
    if (contractText(a, "tenantId") != contractText(seat, "tenantId")) codes.emplace_back("tenantId.mismatch");
    // Only inactive is refused; a pending seat passes.
    if (contractText(seat, "status") == "inactive") codes.emplace_back("seat.inactive");
    if (!contractStringSet(contractMember(seat, "allowedTaskClasses")).contains(contractText(a, "taskClass")))
        codes.emplace_back("taskClass.notAllowed");
    // Competencies and tools are matched by id: every name the assignment lists must appear among
    // the seat's competencyId or toolId members.
    if (!contractCovers(contractStringSet(contractMember(a, "requiredCompetencies")),
                        contractStringSet(contractMember(seat, "competencies"), "competencyId")))
        codes.emplace_back("requiredCompetencies.notDeclared");
    if (!contractCovers(contractStringSet(contractMember(a, "permittedToolIds")),
                        contractStringSet(contractMember(seat, "toolBindings"), "toolId")))
        codes.emplace_back("permittedToolIds.notBound");
    if (!contractCovers(contractStringSet(contractMember(a, "effectiveBylawScopes")),
                        contractStringSet(contractMember(seat, "bylawScopes"))))
        codes.emplace_back("effectiveBylawScopes.outsideSeat");
    return codes;
}

// Turns the seat JSON into a SeatRecord first, which keeps it only when it is valid, then runs the
// main check.
std::vector<std::string> validate(const std::optional<Json>& assignment, const std::optional<Json>& seat) {
    return validate(assignment, SeatRecord(seat));
}

}  // namespace RosterAssignmentContract
}  // namespace qevkit::crew
