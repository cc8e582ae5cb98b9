/*
 * Builds the default bylaw document and converts documents to and from their stored JSON form.
 * Encoding writes every device field, the targets as raw names, each pulled layer only when
 * present, and the crew flag. Decoding is strict: any missing or mistyped required member, unknown
 * target or malformed layer gives none, so a caller can fall back to the default. Times cross the
 * JSON boundary as fractional seconds from a fixed reference epoch, through two helpers that the
 * layers use as well.
 */
#include "qevkit/bylaw/document/bylaw_document.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace qevkit {

namespace {

// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr double kReferenceEpochUnixSeconds = 978'307'200.0;

// Layers use the same key names and time encoding as the document's own fields, so decodedLayer
// reads back exactly what this writes.
nlohmann::json encodedLayer(const BylawLayerSnapshot& layer) {
    nlohmann::json out = nlohmann::json::object();
    out["version"] = layer.version;
    out["title"] = layer.title;
    out["bodyMarkdown"] = layer.bodyMarkdown;
    out["enforced"] = layer.enforced;
    out["source"] = layer.source;
    out["updatedAt"] = BylawDocumentJson::referenceSeconds(layer.updatedAt);
    return out;
}

// Returns a pointer into the JSON value, not a copy, so it lives only as long as object does; a
// present key of another type counts as absent.
const std::string* documentStringMember(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// Integers and floats both pass, but a non-finite value is refused so that the conversion to a
// time point never sees infinity or NaN.
std::optional<double> documentNumberMember(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    const double value = it->get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> documentBoolMember(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

// All six members are required. One missing or mistyped member makes the whole layer none, which
// decodeOptionalLayer then turns into a failure of the whole document.
std::optional<BylawLayerSnapshot> decodedLayer(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    const std::string* version = documentStringMember(value, "version");
    const std::string* title = documentStringMember(value, "title");
    const std::string* body = documentStringMember(value, "bodyMarkdown");
    const std::string* source = documentStringMember(value, "source");
    const std::optional<bool> enforced = documentBoolMember(value, "enforced");
    const std::optional<double> updatedAt = documentNumberMember(value, "updatedAt");
    if (!version || !title || !body || !source || !enforced || !updatedAt) return std::nullopt;
    return BylawLayerSnapshot{*version,  *title,  *body,
                              *enforced, *source, BylawDocumentJson::fromReferenceSeconds(*updatedAt)};
}

// An optional layer: absent (or null) is none; anything else must decode.
bool decodeOptionalLayer(const nlohmann::json& object, const char* key, std::optional<BylawLayerSnapshot>& into) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    // A present but malformed layer leaves into empty and returns false, which fails the document
    // instead of quietly dropping the layer.
    into = decodedLayer(*it);
    return into.has_value();
}

}  // namespace

// Enables every target in the fixed enumeration order and enforces the law, with neither pulled
// layer and without the crew block.
BylawDocument BylawDocument::defaultDocument(TimePoint now) {
    BylawDocument doc;
    doc.version = "1.0.0";
    doc.title = "Vantorel Global Bylaw";
    doc.bodyMarkdown = embeddedBylawMarkdown();
    doc.updatedAt = now;
    doc.enforced = true;
    doc.enabledTargets.assign(kAllBylawInstallTargets.begin(), kAllBylawInstallTargets.end());
    doc.includeCrew = false;
    return doc;
}

// Linear search; a target listed more than once still answers true.
bool BylawDocument::isEnabled(BylawInstallTarget target) const {
    return std::find(enabledTargets.begin(), enabledTargets.end(), target) != enabledTargets.end();
}

namespace BylawDocumentJson {

// Example: a time 978,307,300 seconds after the Unix epoch encodes as 100.0, and any time before
// the reference epoch encodes as a negative number.
double referenceSeconds(TimePoint time) {
    const double unix = std::chrono::duration<double>(time.time_since_epoch()).count();
    return unix - kReferenceEpochUnixSeconds;
}

// The inverse of referenceSeconds: 100.0 gives back 978,307,300 Unix seconds, truncated toward
// zero to the clock's tick, so fractions finer than a tick are lost on a round trip.
TimePoint fromReferenceSeconds(double seconds) {
    const double unix = seconds + kReferenceEpochUnixSeconds;
    return TimePoint{std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(unix))};
}

// An absent pulled layer is left out of the object, not written as null; decode accepts either
// form.
nlohmann::json encode(const BylawDocument& doc) {
    nlohmann::json out = nlohmann::json::object();
    out["version"] = doc.version;
    out["title"] = doc.title;
    out["bodyMarkdown"] = doc.bodyMarkdown;
    out["updatedAt"] = referenceSeconds(doc.updatedAt);
    out["enforced"] = doc.enforced;
    nlohmann::json targets = nlohmann::json::array();
    for (BylawInstallTarget target : doc.enabledTargets) targets.push_back(std::string(rawValue(target)));
    out["enabledTargets"] = std::move(targets);
    if (doc.enterprise) out["enterprise"] = encodedLayer(*doc.enterprise);
    if (doc.group) out["group"] = encodedLayer(*doc.group);
    out["includeCrew"] = doc.includeCrew;
    return out;
}

std::optional<BylawDocument> decode(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    BylawDocument doc;
    const std::string* version = documentStringMember(value, "version");
    const std::string* title = documentStringMember(value, "title");
    const std::string* body = documentStringMember(value, "bodyMarkdown");
    const std::optional<double> updatedAt = documentNumberMember(value, "updatedAt");
    const std::optional<bool> enforced = documentBoolMember(value, "enforced");
    // The required scalar members are all checked before any field is assigned, so a partly filled
    // document is never returned.
    if (!version || !title || !body || !updatedAt || !enforced) return std::nullopt;
    doc.version = *version;
    doc.title = *title;
    doc.bodyMarkdown = *body;
    doc.updatedAt = fromReferenceSeconds(*updatedAt);
    doc.enforced = *enforced;

    auto targets = value.find("enabledTargets");
    // enabledTargets is required but may be empty. A single non-string or unknown name rejects the
    // whole document instead of being skipped, and duplicates are kept as given.
    if (targets == value.end() || !targets->is_array()) return std::nullopt;
    for (const nlohmann::json& raw : *targets) {
        if (!raw.is_string()) return std::nullopt;
        const auto target = fromRawValue<BylawInstallTarget>(raw.get<std::string>());
        if (!target) return std::nullopt;
        doc.enabledTargets.push_back(*target);
    }
    if (!decodeOptionalLayer(value, "enterprise", doc.enterprise)) return std::nullopt;
    if (!decodeOptionalLayer(value, "group", doc.group)) return std::nullopt;
    // A missing includeCrew keeps the default false, so documents stored without the key still
    // decode; only a present non-boolean fails.
    auto crew = value.find("includeCrew");
    if (crew != value.end()) {
        if (!crew->is_boolean()) return std::nullopt;
        doc.includeCrew = crew->get<bool>();
    }
    return doc;
}

}  // namespace BylawDocumentJson

}  // namespace qevkit
