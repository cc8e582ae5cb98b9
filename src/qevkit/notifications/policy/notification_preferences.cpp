/*
 * Reads, validates and writes the notification preferences file, and answers per-kind delivery and
 * quiet-hours questions. read goes through a bounded file read, a bounded JSON parse and a strict
 * decode; any failure yields the calm defaults, with the reading's kind telling an absent file
 * apart from an unreadable one. save encodes every field back, including kind names this code does
 * not know, and writes the file privately. preference falls back to built-in defaults for each
 * kind with no stored entry.
 */
#include "qevkit/notifications/policy/notification_preferences.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit {

namespace {

using nlohmann::json;

// Every key is required; a wrong type or name makes the whole file unusable.
struct UnusablePreferences {};

// Throws UnusablePreferences when the key is missing or its type differs. An integer request
// accepts both signed and unsigned JSON integers because is_number_integer covers both, while a
// number with a fraction is refused. The returned reference points into the given object.
const json& required(const json& object, const char* key, json::value_t type) {
    auto it = object.find(key);
    if (it == object.end()) throw UnusablePreferences{};
    const bool integerWanted = type == json::value_t::number_integer;
    if (integerWanted ? !it->is_number_integer() : it->type() != type) throw UnusablePreferences{};
    return *it;
}

// Accepts only a string whose text fromRawValue maps to a case of E; anything else throws.
template <class E>
E requiredName(const json& value) {
    if (!value.is_string()) throw UnusablePreferences{};
    auto parsed = fromRawValue<E>(value.get<std::string>());
    if (!parsed) throw UnusablePreferences{};
    return *parsed;
}

// Every listed key is required at each level, and extra keys are ignored. Kind entries are stored
// under whatever name the file uses, without checking it against the known kinds, so unknown names
// survive a round trip. The version is compared in read, not here.
NotificationPreferences decodePreferences(const json& root) {
    if (!root.is_object()) throw UnusablePreferences{};
    NotificationPreferences p;
    p.version = required(root, "version", json::value_t::number_integer).get<int>();
    p.digestWindow = requiredName<DigestWindow>(required(root, "digestWindow", json::value_t::string));
    for (const auto& [name, value] : required(root, "kinds", json::value_t::object).items()) {
        if (!value.is_object()) throw UnusablePreferences{};
        KindPreference k;
        k.badge = required(value, "badge", json::value_t::boolean).get<bool>();
        k.sound = required(value, "sound", json::value_t::boolean).get<bool>();
        k.delivery = requiredName<NotificationDelivery>(required(value, "delivery", json::value_t::string));
        p.kinds[name] = k;
    }
    for (const auto& [name, value] : required(root, "projects", json::value_t::object).items())
        p.projects[name] = requiredName<ProjectOverride>(value);
    const json& quiet = required(root, "quietHours", json::value_t::object);
    p.quietHours.enabled = required(quiet, "enabled", json::value_t::boolean).get<bool>();
    p.quietHours.letHighThrough = required(quiet, "letHighThrough", json::value_t::boolean).get<bool>();
    p.quietHours.startMinute = required(quiet, "startMinute", json::value_t::number_integer).get<int>();
    p.quietHours.endMinute = required(quiet, "endMinute", json::value_t::number_integer).get<int>();
    return p;
}

// Writes exactly the keys that decodePreferences requires, so a saved file reads back equal.
json encode(const NotificationPreferences& p) {
    json kinds = json::object();
    for (const auto& [name, k] : p.kinds)
        kinds[name] = {{"badge", k.badge}, {"delivery", rawValue(k.delivery)}, {"sound", k.sound}};
    json projects = json::object();
    for (const auto& [name, o] : p.projects) projects[name] = rawValue(o);
    return {{"digestWindow", rawValue(p.digestWindow)},
            {"kinds", kinds},
            {"projects", projects},
            {"quietHours",
             {{"enabled", p.quietHours.enabled},
              {"endMinute", p.quietHours.endMinute},
              {"letHighThrough", p.quietHours.letHighThrough},
              {"startMinute", p.quietHours.startMinute}}},
            {"version", p.version}};
}

}  // namespace

// Example: 22:15 local time gives 22*60+15 = 1335. A localtime_r failure yields 0, which is read
// as midnight.
int localMinuteOfDay(TimePoint when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    if (!::localtime_r(&t, &tm)) return 0;
    return tm.tm_hour * 60 + tm.tm_min;
}

// A disabled span, or one with equal ends, never contains a moment. When the start is below the
// end, the span is half-open; otherwise it wraps. With the defaults 1320 to 480, minute 1380
// (23:00) and minute 479 (07:59) are inside, and minute 480 is not. An injected minuteOfDay is
// used when set; otherwise the process's local zone is.
bool QuietHours::contains(TimePoint when, const MinuteOfDay& minuteOfDay) const {
    if (!enabled || startMinute == endMinute) return false;
    const int m = minuteOfDay ? minuteOfDay(when) : localMinuteOfDay(when);
    if (startMinute < endMinute) return startMinute <= m && m < endMinute;
    return m >= startMinute || m < endMinute;
}

std::chrono::seconds windowLength(DigestWindow window) {
    switch (window) {
        case DigestWindow::halfHour: return std::chrono::seconds{1800};
        case DigestWindow::hour: return std::chrono::seconds{3600};
        case DigestWindow::fourHours: return std::chrono::seconds{14400};
        case DigestWindow::daily: return std::chrono::seconds{86400};
    }
    // Reached only by a value outside the four cases, which gets one hour.
    return std::chrono::seconds{3600};
}

// A default-constructed preset, built once as a function-local static.
const NotificationPreferences& NotificationPreferences::calm() {
    static const NotificationPreferences preset{};
    return preset;
}

std::string NotificationPreferences::path(const std::string& supportFolder) {
    return supportFolder + "/notification-preferences.json";
}

// An absent file reads as absent. Any other non-data outcome, a parse that is discarded, a decode
// that throws or a version other than kVersion reads as unreadable. Both give calm.
NotificationPreferences::Reading NotificationPreferences::read(const std::string& supportFolder) {
    auto outcome = QevSafeRead::regularFileOutcome(path(supportFolder), kMaxBytes);
    using K = QevSafeRead::Outcome::Kind;
    if (outcome.kind == K::absent) return {Reading::Kind::absent, calm()};
    if (outcome.kind != K::data) return {Reading::Kind::unreadable, calm()};
    json root = BoundedJson::parse(outcome.bytes);
    if (root.is_discarded()) return {Reading::Kind::unreadable, calm()};
    try {
        NotificationPreferences value = decodePreferences(root);
        if (value.version != kVersion) return {Reading::Kind::unreadable, calm()};
        return {Reading::Kind::loaded, std::move(value)};
    } catch (const UnusablePreferences&) {
        return {Reading::Kind::unreadable, calm()};
    } catch (const json::exception&) {
        return {Reading::Kind::unreadable, calm()};
    }
}

// Drops the reading's kind, so a caller cannot tell an absent file from an unreadable one.
NotificationPreferences NotificationPreferences::readOrCalm(const std::string& supportFolder) {
    return read(supportFolder).value;
}

// dump can throw, for example on a string that is not valid UTF-8, and its message becomes the
// failure. The text uses a two-space indent and ends with a newline.
std::expected<void, PrivateWriteFailure> NotificationPreferences::save(const std::string& supportFolder) const {
    std::string bytes;
    try {
        bytes = encode(*this).dump(2) + "\n";
    } catch (const json::exception& error) {
        return std::unexpected(PrivateWriteFailure(std::string(error.what())));
    }
    if (auto written = OnboardingFileIO::writePrivately(bytes, path(supportFolder)); !written)
        return std::unexpected(PrivateWriteFailure(written.error()));
    return {};
}

// A stored entry wins. Otherwise findingHigh alerts with sound and badge, bylawDrift alerts
// silently without a badge, and every other kind goes to the digest silently.
KindPreference NotificationPreferences::preference(NotificationKind kind) const {
    if (auto it = kinds.find(std::string(rawValue(kind))); it != kinds.end()) return it->second;
    if (kind == NotificationKind::findingHigh) return {NotificationDelivery::alert, true, true};
    if (kind == NotificationKind::bylawDrift) return {NotificationDelivery::alert, false, false};
    return {NotificationDelivery::digest, false, false};
}

// Always stores an entry, even one equal to the built-in default, and it is then written back on
// save.
void NotificationPreferences::set(const KindPreference& preference, NotificationKind kind) {
    kinds[std::string(rawValue(kind))] = preference;
}

}  // namespace qevkit
