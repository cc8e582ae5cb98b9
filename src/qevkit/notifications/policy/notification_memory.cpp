/*
 * Loads and saves NotificationMemory as JSON in the support folder. decode walks the parsed tree
 * with small checkers that throw Unusable on any missing or mistyped field. load turns such a
 * throw, a JSON library exception, an unparsable file or a different version into a fresh default
 * memory. encode writes the same fields back, with dates as seconds from the reference offset.
 * completeBanner and seenHighFingerprints are written only when present, and read only when
 * present and not null.
 */
#include "qevkit/notifications/policy/notification_memory.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit {

namespace {

using nlohmann::json;

constexpr double kReferenceOffset = 978'307'200.0;  // 2001-01-01 in Unix seconds

// Thrown by the checkers below and caught only in load, so one bad field rejects the whole file.
struct Unusable {};

// A required key. A missing one throws; a present null is returned and then fails its caller's
// type check.
const json& field(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) throw Unusable{};
    return *it;
}

// An optional key: missing and null both read as absent.
const json* optionalField(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

const json& objectOf(const json& value) {
    if (!value.is_object()) throw Unusable{};
    return value;
}

// Only JSON integers pass; a stored 3.0 is a float and fails.
std::int64_t integerOf(const json& value) {
    if (!value.is_number_integer()) throw Unusable{};
    return value.get<std::int64_t>();
}

// Accepts integers and floats; for example, 86400 reads as one day after the reference date.
TimePoint dateOf(const json& value) {
    if (!value.is_number()) throw Unusable{};
    const double seconds = value.get<double>();
    // The clock holds about 292 years either side of 1970.
    if (!std::isfinite(seconds) || std::abs(seconds) > 9.0e9) throw Unusable{};
    return NotificationMemory::fromReferenceSeconds(seconds);
}

// Parses a stored enum name; an unknown name throws.
template <class E>
E nameOf(const json& value) {
    if (!value.is_string()) throw Unusable{};
    auto parsed = fromRawValue<E>(value.get<std::string>());
    if (!parsed) throw Unusable{};
    return *parsed;
}

NotificationMemory decode(const json& root) {
    objectOf(root);
    NotificationMemory m;
    // The version is checked only afterwards in load, so a file of another version must still
    // decode fully or it is dropped by the catch.
    m.version = static_cast<int>(integerOf(field(root, "version")));
    m.unseenAlerts = integerOf(field(root, "unseenAlerts"));
    // Every date in these maps must pass dateOf, or the file is rejected.
    for (const auto& [project, when] : objectOf(field(root, "lastHighAlert")).items())
        m.lastHighAlert[project] = dateOf(when);
    const json& recent = field(root, "recentAlerts");
    if (!recent.is_array()) throw Unusable{};
    for (const auto& when : recent) m.recentAlerts.push_back(dateOf(when));
    // Each standing record needs all four fields: since, lastSeen, count and a known reason name.
    for (const auto& [project, value] : objectOf(field(root, "standing")).items()) {
        objectOf(value);
        m.standing[project] = {dateOf(field(value, "since")), dateOf(field(value, "lastSeen")),
                               integerOf(field(value, "count")), nameOf<IncompleteReason>(field(value, "reason"))};
    }
    for (const auto& [key, value] : objectOf(field(root, "digest")).items()) {
        objectOf(value);
        NotificationDigestLine line;
        line.topic = nameOf<NotificationDigestLine::Topic>(field(value, "topic"));
        line.kind = nameOf<NotificationKind>(field(value, "kind"));
        // project and reason may be missing or null. When present, they must be a string and a
        // known reason name.
        if (const json* project = optionalField(value, "project")) {
            if (!project->is_string()) throw Unusable{};
            line.project = project->get<std::string>();
        }
        line.count = integerOf(field(value, "count"));
        if (const json* reason = optionalField(value, "reason")) line.reason = nameOf<IncompleteReason>(*reason);
        line.firstAt = dateOf(field(value, "firstAt"));
        line.lastAt = dateOf(field(value, "lastAt"));
        m.digest[key] = line;
    }
    // Present but not an object throws. Absent or null leaves the optional empty, which differs
    // from an empty map.
    if (const json* banners = optionalField(root, "completeBanner")) {
        std::map<std::string, std::string> map;
        for (const auto& [project, word] : objectOf(*banners).items()) {
            if (!word.is_string()) throw Unusable{};
            map[project] = word.get<std::string>();
        }
        m.completeBanner = std::move(map);
    }
    if (const json* seen = optionalField(root, "seenHighFingerprints")) {
        std::map<std::string, std::map<std::string, TimePoint>> map;
        for (const auto& [project, prints] : objectOf(*seen).items())
            for (const auto& [print, when] : objectOf(prints).items()) map[project][print] = dateOf(when);
        m.seenHighFingerprints = std::move(map);
    }
    return m;
}

json encode(const NotificationMemory& m) {
    // The inverse of dateOf, so load reads each saved date back through fromReferenceSeconds.
    auto date = [](TimePoint t) { return NotificationMemory::referenceSeconds(t); };
    json root = json::object();
    json last = json::object();
    for (const auto& [project, when] : m.lastHighAlert) last[project] = date(when);
    json recent = json::array();
    for (auto when : m.recentAlerts) recent.push_back(date(when));
    json standing = json::object();
    // The keys match the names decode requires for a standing record.
    for (const auto& [project, s] : m.standing)
        standing[project] = {{"count", s.count},
                             {"lastSeen", date(s.lastSeen)},
                             {"reason", rawValue(s.reason)},
                             {"since", date(s.since)}};
    json digest = json::object();
    for (const auto& [key, line] : m.digest) {
        json value = {{"count", line.count},
                      {"firstAt", date(line.firstAt)},
                      {"kind", rawValue(line.kind)},
                      {"lastAt", date(line.lastAt)},
                      {"topic", rawValue(line.topic)}};
        // An absent project or reason is omitted, which decode reads back as absent.
        if (line.project) value["project"] = *line.project;
        if (line.reason) value["reason"] = rawValue(*line.reason);
        digest[key] = value;
    }
    root["digest"] = digest;
    root["lastHighAlert"] = last;
    root["recentAlerts"] = recent;
    root["standing"] = standing;
    root["unseenAlerts"] = m.unseenAlerts;
    root["version"] = m.version;
    // An empty map is still written, which keeps it distinct from absent when read back.
    if (m.completeBanner) root["completeBanner"] = *m.completeBanner;
    if (m.seenHighFingerprints) {
        json seen = json::object();
        for (const auto& [project, prints] : *m.seenHighFingerprints) {
            json inner = json::object();
            for (const auto& [print, when] : prints) inner[print] = date(when);
            seen[project] = inner;
        }
        root["seenHighFingerprints"] = seen;
    }
    return root;
}

}  // namespace

// For example, one second after 2001-01-01 00:00:00 UTC gives 1.0, and the Unix epoch gives the
// negative offset.
double NotificationMemory::referenceSeconds(TimePoint when) {
    return std::chrono::duration<double>(when.time_since_epoch()).count() - kReferenceOffset;
}

// duration_cast truncates the double seconds toward zero to the clock's tick.
TimePoint NotificationMemory::fromReferenceSeconds(double seconds) {
    return TimePoint{
        std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds + kReferenceOffset))};
}

std::string NotificationMemory::path(const std::string& supportFolder) { return supportFolder + "/notify-memory.json"; }

NotificationMemory NotificationMemory::load(const std::string& supportFolder) {
    // Anything other than data from the bounded read gives a fresh memory.
    auto outcome = QevSafeRead::regularFileOutcome(path(supportFolder), kMaxBytes);
    if (!outcome.isData()) return {};
    json root = BoundedJson::parse(outcome.bytes);
    // A discarded root means the bytes did not parse as JSON.
    if (root.is_discarded()) return {};
    try {
        NotificationMemory memory = decode(root);
        // A file of another version is dropped whole, not migrated.
        if (memory.version != kVersion) return {};
        return memory;
    } catch (const Unusable&) {
        return {};
    } catch (const json::exception&) {
        return {};
    }
}

bool NotificationMemory::save(const std::string& supportFolder) const {
    std::string bytes;
    try {
        // dump throws on a string that is not valid UTF-8, such as a project name; save then
        // returns false without writing.
        bytes = encode(*this).dump();
    } catch (const json::exception&) {
        return false;
    }
    // True only when writePrivately returns a value.
    return OnboardingFileIO::writePrivately(bytes, path(supportFolder)).has_value();
}

}  // namespace qevkit
