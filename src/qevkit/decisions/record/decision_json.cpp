/*
 * Converts decision records, their checks and statuses, and drift evaluations to and from nlohmann
 * JSON. Writing emits the required members and adds optional ones only when set. Reading throws
 * Error on the first member that is missing, has the wrong type or names an unknown value, so no
 * partly read record is returned. Dates pass through dateText and dateFrom as internet date-time
 * strings.
 */
#include "qevkit/decisions/record/decision_json.h"

#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/iso_timestamp.h"

namespace qevkit::DecisionJson {

namespace {

using nlohmann::json;

const json& decisionMember(const json& object, const char* key) {
    // Throws rather than returning a default, so every required member must be present.
    if (!object.is_object()) throw Error("expected an object");
    auto it = object.find(key);
    if (it == object.end()) throw Error(std::string("missing member ") + key);
    return *it;
}

std::string decisionText(const json& object, const char* key) {
    const json& value = decisionMember(object, key);
    if (!value.is_string()) throw Error(std::string("not a string: ") + key);
    return value.get<std::string>();
}

// Absent, or null, reads as none.
const json* decisionOptionalMember(const json& object, const char* key) {
    // nlohmann's find on a non-object finds nothing, so a non-object also reads as none here.
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<std::string> decisionOptionalText(const json& object, const char* key) {
    const json* value = decisionOptionalMember(object, key);
    if (!value) return std::nullopt;
    // Present but not a string is still an error, unlike absent or null.
    if (!value->is_string()) throw Error(std::string("not a string: ") + key);
    return value->get<std::string>();
}

const json& decisionArray(const json& object, const char* key) {
    const json& value = decisionMember(object, key);
    if (!value.is_array()) throw Error(std::string("not an array: ") + key);
    return value;
}

}  // namespace

std::string dateText(TimePoint at) { return InternetDateTime::utcSeconds(at); }

TimePoint dateFrom(const json& value) {
    // A non-string and an unparsable string both throw, the latter with the offending text in the
    // message.
    if (!value.is_string()) throw Error("a date is not a string");
    auto at = IsoTimestamp::parseInternetDateTime(value.get<std::string>());
    if (!at) throw Error("not an internet date-time: " + value.get<std::string>());
    return *at;
}

json toJson(const AcceptanceCheck& check) {
    // All four members are written, even an empty subject or scope, since checkFrom requires each.
    return {{"kind", rawValue(check.kind)},
            {"subject", check.subject},
            {"pathScope", check.pathScope},
            {"mustMatch", check.mustMatch}};
}

json toJson(const DecisionStatus& status) {
    // A status is an object with one key naming its case, such as "deferred" holding reason and
    // until; active holds an empty object so every case has the same shape.
    switch (status.kind) {
        case DecisionStatus::Case::active: return {{"active", json::object()}};
        case DecisionStatus::Case::superseded:
            return {{"superseded", {{"reason", status.reason}, {"at", dateText(status.at)}}}};
        case DecisionStatus::Case::deferred:
            return {{"deferred", {{"reason", status.reason}, {"until", dateText(status.until)}}}};
        case DecisionStatus::Case::dismissed: return {{"dismissed", {{"at", dateText(status.at)}}}};
    }
    // Reached only for a case value outside the named ones; gives a null value.
    return {};
}

json toJson(const DecisionRecord& record) {
    json checks = json::array();
    for (const auto& check : record.checks) checks.push_back(toJson(check));
    json history = json::array();
    for (const auto& entry : record.history) history.push_back({{"at", dateText(entry.at)}, {"note", entry.note}});
    json out = {{"id", record.id},
                {"title", record.title},
                {"repoRoot", record.repoRoot},
                {"origin", rawValue(record.origin)},
                {"decidedAt", dateText(record.decidedAt)},
                {"checks", std::move(checks)},
                {"status", toJson(record.status)},
                {"history", std::move(history)}};
    // Optional members are left out when unset, which reads back as none.
    if (record.docRef) out["docRef"] = *record.docRef;
    if (record.commitSha) out["commitSha"] = *record.commitSha;
    if (record.firstDriftedAt) out["firstDriftedAt"] = dateText(*record.firstDriftedAt);
    return out;
}

json toJson(const DriftEvaluation& evaluation) {
    json out = {{"verdict", rawValue(evaluation.verdict)},
                {"summary", evaluation.summary},
                {"locations", evaluation.locations},
                {"evaluatedAt", dateText(evaluation.evaluatedAt)}};
    if (evaluation.checkKind) out["checkKind"] = rawValue(*evaluation.checkKind);
    if (evaluation.headSha) out["headSha"] = *evaluation.headSha;
    return out;
}

AcceptanceCheck checkFrom(const json& object) {
    AcceptanceCheck check;
    auto kind = checkKindFrom(decisionText(object, "kind"));
    if (!kind) throw Error("unknown check kind");
    check.kind = *kind;
    check.subject = decisionText(object, "subject");
    check.pathScope = decisionText(object, "pathScope");
    // mustMatch must be a real boolean; 0 or "false" throws.
    const json& mustMatch = decisionMember(object, "mustMatch");
    if (!mustMatch.is_boolean()) throw Error("mustMatch is not a truth value");
    check.mustMatch = mustMatch.get<bool>();
    return check;
}

DecisionStatus statusFrom(const json& object) {
    if (!object.is_object()) throw Error("a status is not an object");
    static constexpr const char* cases[] = {"active", "superseded", "deferred", "dismissed"};
    int found = -1;
    int count = 0;
    // Counts which of the four case keys are present; other keys are ignored.
    for (int i = 0; i < 4; ++i)
        if (object.contains(cases[i])) {
            found = i;
            ++count;
        }
    // Zero or several case keys throw, for example both active and dismissed.
    if (count != 1) throw Error("Invalid number of keys found, expected one.");
    const json& values = object.at(cases[found]);
    // Even active must hold an object, matching what toJson writes.
    if (!values.is_object()) throw Error("a status case is not an object");
    switch (found) {
        case 0: return DecisionStatus::active();
        case 1:
            return DecisionStatus::superseded(decisionText(values, "reason"), dateFrom(decisionMember(values, "at")));
        case 2:
            return DecisionStatus::deferred(decisionText(values, "reason"), dateFrom(decisionMember(values, "until")));
        // Only index 3 reaches the default, since found is 0 to 3 here.
        default: return DecisionStatus::dismissed(dateFrom(decisionMember(values, "at")));
    }
}

DecisionRecord recordFrom(const json& object) {
    DecisionRecord record;
    record.id = decisionText(object, "id");
    record.title = decisionText(object, "title");
    record.repoRoot = decisionText(object, "repoRoot");
    auto origin = decisionOriginFrom(decisionText(object, "origin"));
    if (!origin) throw Error("unknown origin");
    record.origin = *origin;
    record.decidedAt = dateFrom(decisionMember(object, "decidedAt"));
    record.docRef = decisionOptionalText(object, "docRef");
    record.commitSha = decisionOptionalText(object, "commitSha");
    // Each check must parse; one bad check fails the whole record.
    for (const auto& check : decisionArray(object, "checks")) record.checks.push_back(checkFrom(check));
    record.status = statusFrom(decisionMember(object, "status"));
    // firstDriftedAt may be absent or null, but when present must be a valid date.
    if (const json* first = decisionOptionalMember(object, "firstDriftedAt")) record.firstDriftedAt = dateFrom(*first);
    for (const auto& entry : decisionArray(object, "history"))
        record.history.push_back({dateFrom(decisionMember(entry, "at")), decisionText(entry, "note")});
    return record;
}

DriftEvaluation evaluationFrom(const json& object) {
    DriftEvaluation evaluation;
    auto verdict = driftVerdictFrom(decisionText(object, "verdict"));
    if (!verdict) throw Error("unknown verdict");
    evaluation.verdict = *verdict;
    // checkKind is optional, but a present value must name a known kind.
    if (auto kind = decisionOptionalText(object, "checkKind")) {
        evaluation.checkKind = checkKindFrom(*kind);
        if (!evaluation.checkKind) throw Error("unknown check kind");
    }
    evaluation.summary = decisionText(object, "summary");
    for (const auto& location : decisionArray(object, "locations")) {
        // Every location must be a string.
        if (!location.is_string()) throw Error("a location is not a string");
        evaluation.locations.push_back(location.get<std::string>());
    }
    evaluation.evaluatedAt = dateFrom(decisionMember(object, "evaluatedAt"));
    evaluation.headSha = decisionOptionalText(object, "headSha");
    return evaluation;
}

}  // namespace qevkit::DecisionJson
