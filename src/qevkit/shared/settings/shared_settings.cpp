/*
 * Reads and writes one JSON settings file, going to the disk on every call. `object` reads the
 * bytes under a size cap and accepts only a JSON object stamped with the current version. `values`
 * then checks the "review", "zephraai" and "ivu" members, and the first value it cannot trust
 * makes the whole reading unreadable. Each setter builds a `Values` and passes it to `merge`,
 * which takes the lock and hands over to `mergeLocked`. `mergeLocked` rereads the file, lays the
 * values over it, checks the result again and writes it with stamps. `migrate` takes the same lock
 * but fills in only the fields the file does not hold yet.
 */
#include "qevkit/shared/settings/shared_settings.h"

#include <ctime>

#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/files/file_lock.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/ivu_name.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/settings/shared_json.h"
#include "qevkit/providers/catalog/zephra_ai_brand_names.h"
#include "qevkit/providers/catalog/zephra_ai_engine.h"
#include "qevkit/providers/catalog/zephra_ai_pick_codec.h"

namespace qevkit {

namespace {

using json = nlohmann::json;
using Reading = SharedSettings::Reading;

// The assistant's name may not be another maker's product or a provider's brand.
const IvuName::ReservedNames& reservedNames() { return *ZephraAIBrandNames::reservedForAssistant(); }
using WriteError = SharedSettings::WriteError;

// `boolField` must have a branch for each key listed here, because any key it does not match lands
// on `autoPushHighToAlerts`.
constexpr const char* kBoolKeys[] = {"desktopNotifications", "notifyIncludeClean", "sessionInjectEnabled",
                                     "autoPushHighToAlerts"};
// In scope order, the same as the review engine's. Any key `modelField` does not match lands on
// `modelLastWave`.
constexpr const char* kModelKeys[] = {"modelLastWork", "modelLastCommit", "modelLastWave"};

// The reason names the field, so the user sees which value made the whole file unreadable.
Reading untrusted(const std::string& field) {
    return Reading::unreadable(L10n::shared().t("qev.settings.store.unreadable.field", {{"field", field}}));
}

// A template lets one lookup serve both the mutable `Values` the parsers fill and the const
// `Values` that `applying` reads.
template <class V>
auto* boolField(V& v, std::string_view key) {
    if (key == "desktopNotifications") return &v.desktopNotifications;
    if (key == "notifyIncludeClean") return &v.notifyIncludeClean;
    if (key == "sessionInjectEnabled") return &v.sessionInjectEnabled;
    return &v.autoPushHighToAlerts;
}

template <class V>
auto* modelField(V& v, std::string_view key) {
    if (key == "modelLastWork") return &v.modelLastWork;
    if (key == "modelLastCommit") return &v.modelLastCommit;
    return &v.modelLastWave;
}

// The member's object value, or an empty object when it is missing or not one.
json objectMember(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_object() ? *it : json::object();
}

// Parses the "review" member; an empty result means it passed.
std::optional<Reading> parseReview(const json& review, SharedSettingsValues& v) {
    // If "review" is present but not an object, the whole file is refused; if it is absent, it is
    // simply skipped.
    if (!review.is_object()) return untrusted("review");
    if (auto it = review.find("heartbeatSeconds"); it != review.end()) {
        if (!it->is_number()) return untrusted("heartbeatSeconds");
        const double seconds = it->get<double>();
        // The range check is negated so that a NaN, for which both comparisons are false, is
        // refused too. For example, 0.5 is refused and 3600 is accepted.
        if (!(seconds >= SharedSettings::heartbeatMin && seconds <= SharedSettings::heartbeatMax))
            return untrusted("heartbeatSeconds");
        v.heartbeatSeconds = seconds;
    }
    for (const char* key : kBoolKeys) {
        auto it = review.find(key);
        if (it == review.end()) continue;
        if (!it->is_boolean()) return untrusted(key);
        *boolField(v, key) = it->get<bool>();
    }
    if (auto it = review.find("notifyMinSeverity"); it != review.end()) {
        // The match is exact and case-sensitive: "high" is refused.
        if (!it->is_string() || !SharedSettings::severities().contains(it->get<std::string>()))
            return untrusted("notifyMinSeverity");
        v.notifyMinSeverity = it->get<std::string>();
    }
    if (auto it = review.find("notifyDomains"); it != review.end()) {
        if (!it->is_object()) return untrusted("notifyDomains");
        // Any domain name is accepted, but each value must be a boolean. A bad value is reported
        // by its path, such as "notifyDomains.api".
        for (const auto& [key, on] : it->items()) {
            if (!on.is_boolean()) return untrusted("notifyDomains." + key);
            v.notifyDomains[key] = on.get<bool>();
        }
    }
    for (const char* key : kModelKeys) {
        auto it = review.find(key);
        if (it == review.end()) continue;
        // An empty model string is refused just like a value that is not a string.
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) return untrusted(key);
        *modelField(v, key) = it->get<std::string>();
    }
    return std::nullopt;
}

std::optional<Reading> parseEngines(const json& engines, SharedSettingsValues& v) {
    if (!engines.is_object()) return untrusted("zephraai");
    // Every member name is checked before anything is decoded, so one forbidden key makes the file
    // unreadable even when "reviews" and "ivu" decode.
    for (const auto& item : engines.items()) {
        if (ZephraAIPickCodec::isForbiddenName(item.key())) return untrusted("zephraai." + item.key());
    }
    if (auto it = engines.find("reviews"); it != engines.end()) {
        // `decode` gives an empty result for a pick it refuses, and the line below turns that into
        // a refusal of the file.
        v.zephraaiReviews = ZephraAIPickCodec::decode(*it, /*isIvu=*/false);
        if (!v.zephraaiReviews) return untrusted("zephraai.reviews");
    }
    if (auto it = engines.find("ivu"); it != engines.end()) {
        v.zephraaiIvu = ZephraAIPickCodec::decode(*it, /*isIvu=*/true);
        if (!v.zephraaiIvu) return untrusted("zephraai.ivu");
    }
    return std::nullopt;
}

std::optional<Reading> parseAssistant(const json& ivu, SharedSettingsValues& v) {
    if (!ivu.is_object()) return untrusted("ivu");
    if (auto it = ivu.find("responseLength"); it != ivu.end()) {
        // A value that is not a string leaves the field empty, so the next line refuses both a
        // wrong type and an unknown raw value.
        if (it->is_string()) v.ivuResponseLength = fromRawValue<IvuResponseLength>(it->get_ref<const std::string&>());
        if (!v.ivuResponseLength) return untrusted("ivu.responseLength");
    }
    if (auto it = ivu.find("name"); it != ivu.end()) {
        // The name is checked against the reserved brand names and is stored only in its
        // normalized form.
        if (!it->is_string() || IvuName::refusal(it->get_ref<const std::string&>(), reservedNames()))
            return untrusted("ivu.name");
        v.ivuName = IvuName::normalized(it->get_ref<const std::string&>());
    }
    if (auto it = ivu.find("namePronunciation"); it != ivu.end()) {
        // As with the response length, a value that is not a string, or text
        // `IvuName::pronunciation` gives nothing for, refuses the file.
        if (it->is_string()) v.ivuNamePronunciation = IvuName::pronunciation(it->get<std::string>());
        if (!v.ivuNamePronunciation) return untrusted("ivu.namePronunciation");
    }
    return std::nullopt;
}

}  // namespace

// A function-local static is built once, and C++ makes its first initialisation thread-safe.
const std::set<std::string>& SharedSettings::severities() {
    static const std::set<std::string> words{"HIGH", "MED", "LOW"};
    return words;
}

SharedSettings::SharedSettings(std::string path, std::shared_ptr<const Clock> clock)
    : path_(std::move(path)), clock_(std::move(clock)) {}

SharedSettings SharedSettings::inSupportFolder(const std::string& supportFolder, std::shared_ptr<const Clock> clock) {
    return SharedSettings(supportFolder + "/" + fileName, std::move(clock));
}

SharedSettings::Raw SharedSettings::object() const {
    const QevSafeRead::Outcome outcome = QevSafeRead::regularFileOutcome(path_, maxBytes);
    const L10n& l10n = L10n::shared();
    // A missing file is not an error: the default `Raw` has kind `absent`.
    if (outcome.kind == QevSafeRead::Outcome::Kind::absent) return {};
    if (!outcome.isData()) {
        return {Raw::Kind::unreadable, l10n.t("qev.settings.store.unreadable.cannotRead"), {}};
    }
    std::optional<json> parsed = SharedJson::parse(outcome.bytes);
    if (!parsed || !parsed->is_object()) {
        return {Raw::Kind::unreadable, l10n.t("qev.settings.store.unreadable.notObject"), {}};
    }
    auto stamped = parsed->find("version");
    // The stamp must be a number equal to `version`. The reason shows what was found, or an em
    // dash when the stamp is missing.
    if (stamped == parsed->end() || !SharedJson::isNumberEqualTo(*stamped, version)) {
        const std::string found = stamped == parsed->end() ? "\u2014" : SharedJson::describe(*stamped);
        return {Raw::Kind::unreadable,
                l10n.t("qev.settings.store.unreadable.version", {{"found", found}, {"expected", "1"}}),
                {}};
    }
    return {Raw::Kind::object, {}, std::move(*parsed)};
}

Reading SharedSettings::read() const {
    Raw raw = object();
    switch (raw.kind) {
        case Raw::Kind::absent: return Reading::absent();
        case Raw::Kind::unreadable: return Reading::unreadable(std::move(raw.reason));
        case Raw::Kind::object: break;
    }
    return values(raw.object);
}

// Both an absent file and an unreadable one give no values here; a caller that needs the reason
// uses `read`.
std::optional<SharedSettings::Values> SharedSettings::load() const {
    Reading reading = read();
    if (reading.kind != Reading::Kind::values) return std::nullopt;
    return std::move(reading.values);
}

// Members are checked in the order "review", "zephraai", "ivu", and the first failure is returned.
// Top-level members not named here are ignored, so unknown members do not block a reading.
Reading SharedSettings::values(const json& object) {
    Values v;
    // This matters for callers such as `mergeLocked`, which pass in JSON built in memory rather
    // than parsed by `object`.
    if (!object.is_object()) return Reading::unreadable(L10n::shared().t("qev.settings.store.unreadable.notObject"));
    if (auto it = object.find("review"); it != object.end()) {
        if (auto failed = parseReview(*it, v)) return *failed;
    }
    if (auto it = object.find("zephraai"); it != object.end()) {
        if (auto failed = parseEngines(*it, v)) return *failed;
    }
    if (auto it = object.find("ivu"); it != object.end()) {
        if (auto failed = parseAssistant(*it, v)) return *failed;
    }
    return Reading::ofValues(std::move(v));
}

// Falls back to the default name when the file is absent or unreadable, holds no name, or holds a
// name the refusal rules reject.
std::string SharedSettings::ivuName() const {
    const Reading reading = read();
    if (reading.kind == Reading::Kind::values && reading.values.ivuName &&
        !IvuName::refusal(*reading.values.ivuName, reservedNames())) {
        return IvuName::normalized(*reading.values.ivuName);
    }
    return std::string(IvuName::defaultName);
}

std::optional<std::string> SharedSettings::ivuNamePronunciation() const {
    const Reading reading = read();
    if (reading.kind != Reading::Kind::values) return std::nullopt;
    return IvuName::pronunciation(reading.values.ivuNamePronunciation);
}

// Falls back to `IvuResponseLengths::standard` whenever the file gives no usable value.
IvuResponseLength SharedSettings::ivuResponseLength() const {
    const Reading reading = read();
    if (reading.kind == Reading::Kind::values && reading.values.ivuResponseLength) {
        return *reading.values.ivuResponseLength;
    }
    return IvuResponseLengths::standard;
}

// An unreadable file marks both picks unreadable with the same reason. An absent file gives the
// default `EnginePicks`. Otherwise each pick is either chosen or not chosen.
SharedSettings::EnginePicks SharedSettings::zephraai() const {
    const Reading reading = read();
    switch (reading.kind) {
        case Reading::Kind::absent: return {};
        case Reading::Kind::unreadable:
            return {ZephraAIPickState::unreadable(reading.reason), ZephraAIPickState::unreadable(reading.reason)};
        case Reading::Kind::values: break;
    }
    auto state = [](const std::optional<ZephraAIPick>& pick) {
        return pick ? ZephraAIPickState::chosen(*pick) : ZephraAIPickState::notChosen();
    };
    return {state(reading.values.zephraaiReviews), state(reading.values.zephraaiIvu)};
}

// Each section starts from a copy of its existing member, and only the fields set in `v` overwrite
// it. Unset fields and unknown keys in that section stay as they were.
json SharedSettings::applying(const Values& v, json object) {
    if (!object.is_object()) object = json::object();

    json review = objectMember(object, "review");
    if (v.heartbeatSeconds) review["heartbeatSeconds"] = *v.heartbeatSeconds;
    if (v.desktopNotifications) review["desktopNotifications"] = *v.desktopNotifications;
    if (v.notifyMinSeverity) review["notifyMinSeverity"] = *v.notifyMinSeverity;
    if (v.notifyIncludeClean) review["notifyIncludeClean"] = *v.notifyIncludeClean;
    if (v.sessionInjectEnabled) review["sessionInjectEnabled"] = *v.sessionInjectEnabled;
    if (v.autoPushHighToAlerts) review["autoPushHighToAlerts"] = *v.autoPushHighToAlerts;
    // Domains are merged key by key: a domain already in the file but not in `v` keeps its value.
    if (!v.notifyDomains.empty()) {
        json domains = objectMember(review, "notifyDomains");
        for (const auto& [key, on] : v.notifyDomains) domains[key] = on;
        review["notifyDomains"] = std::move(domains);
    }
    for (const char* key : kModelKeys) {
        if (const auto* model = modelField(v, key); *model) review[key] = **model;
    }
    // The check keeps a file that had no "review" member from gaining an empty one.
    if (!review.empty()) object["review"] = std::move(review);

    if (v.zephraaiReviews || v.zephraaiIvu) {
        json engines = objectMember(object, "zephraai");
        if (v.zephraaiReviews) engines["reviews"] = ZephraAIPickCodec::encode(*v.zephraaiReviews);
        if (v.zephraaiIvu) engines["ivu"] = ZephraAIPickCodec::encode(*v.zephraaiIvu);
        object["zephraai"] = std::move(engines);
    }

    if (v.ivuResponseLength) {
        // Both "ivu" blocks reread the member from `object`, so the second block keeps the
        // response length the first one just wrote.
        json ivu = objectMember(object, "ivu");
        ivu["responseLength"] = rawValue(*v.ivuResponseLength);
        object["ivu"] = std::move(ivu);
    }
    if (v.ivuName || v.ivuNamePronunciation || v.clearsIvuNamePronunciation) {
        json ivu = objectMember(object, "ivu");
        if (v.ivuName) ivu["name"] = *v.ivuName;
        if (v.ivuNamePronunciation) {
            ivu["namePronunciation"] = *v.ivuNamePronunciation;
        } else if (v.clearsIvuNamePronunciation) {
            ivu.erase("namePronunciation");
        }
        object["ivu"] = std::move(ivu);
    }
    return object;
}

SharedSettings::WriteResult SharedSettings::write(json object, const std::string& writtenBy, TimePoint now) const {
    // These stamps overwrite any members with the same names, so every written file carries the
    // current version.
    object["version"] = version;
    object["writtenBy"] = writtenBy;
    object["updatedAt"] = InternetDateTime::utcSeconds(now);
    auto bytes = SharedJson::prettySorted(object);
    if (!bytes) return std::unexpected(WriteError{WriteError::Kind::io, bytes.error()});
    // A file over the readers' cap would lock every reader and writer out.
    if (bytes->size() > maxBytes) {
        return std::unexpected(
            WriteError{WriteError::Kind::io, L10n::shared().t("qev.settings.store.unreadable.cannotRead")});
    }
    if (auto written = OnboardingFileIO::writePrivately(*bytes, path_); !written) {
        return std::unexpected(WriteError{WriteError::Kind::io, PrivateWriteReason::of(written.error())});
    }
    return {};
}

std::expected<UniqueFd, WriteError> SharedSettings::lock() const {
    // `merge` keeps the result in `held` until `mergeLocked` returns, which is what keeps the
    // read, apply and write under the lock.
    auto held = FileLock::beside(path_);
    if (!held) return std::unexpected(WriteError{WriteError::Kind::io, PrivateWriteReason::of(held.error())});
    return std::move(*held);
}

SharedSettings::WriteResult SharedSettings::merge(const Values& v, const std::string& writtenBy, TimePoint now) const {
    // Empty values return success without taking the lock or touching the file.
    if (v.isEmpty()) return {};
    auto held = lock();
    if (!held) return std::unexpected(held.error());
    return mergeLocked(v, writtenBy, now);
}

SharedSettings::WriteResult SharedSettings::mergeLocked(const Values& v, const std::string& writtenBy,
                                                        TimePoint now) const {
    if (v.isEmpty()) return {};
    // Read under the lock: what another writer renamed in a moment ago is
    // the base this merge lays its values over.
    Raw raw = object();
    json base = json::object();
    Reading before = Reading::absent();
    // An unreadable file, or one holding an untrusted value, is refused and left as it is. An
    // absent file gives an empty base object, and `before` stays `absent`.
    switch (raw.kind) {
        case Raw::Kind::unreadable:
            return std::unexpected(WriteError{WriteError::Kind::refusedUnreadable, std::move(raw.reason)});
        case Raw::Kind::object:
            before = values(raw.object);
            if (before.kind == Reading::Kind::unreadable) {
                return std::unexpected(WriteError{WriteError::Kind::refusedUnreadable, before.reason});
            }
            base = std::move(raw.object);
            break;
        case Raw::Kind::absent: break;
    }

    json merged = applying(v, base);
    // Never write what the readers would refuse: such a file would be
    // unreadable for everyone and every later write would be refused.
    const Reading after = values(merged);
    if (after.kind == Reading::Kind::unreadable) {
        // This is an `io` error rather than a refusal, because the existing file was fine and only
        // the new values would have spoiled it.
        return std::unexpected(WriteError{WriteError::Kind::io, after.reason});
    }
    // When nothing changes, the write is skipped, so the stamps are not bumped. For example,
    // merging a heartbeat of 30 into a file that already holds 30 writes nothing. A missing file
    // is always written.
    if (raw.kind == Raw::Kind::object && after == before) return {};
    return write(std::move(merged), writtenBy, now);
}

std::expected<std::vector<std::string>, WriteError> SharedSettings::migrate(const Values& legacy,
                                                                            const std::string& writtenBy,
                                                                            TimePoint now) const {
    // What the file lacks is judged and filled under one lock.
    auto held = lock();
    if (!held) return std::unexpected(held.error());
    // When the file is absent, `current` stays empty, so every legacy field is a candidate.
    Values current;
    Raw raw = object();
    if (raw.kind == Raw::Kind::unreadable) {
        return std::unexpected(WriteError{WriteError::Kind::refusedUnreadable, std::move(raw.reason)});
    }
    if (raw.kind == Raw::Kind::object) {
        Reading reading = values(raw.object);
        if (reading.kind == Reading::Kind::unreadable) {
            return std::unexpected(WriteError{WriteError::Kind::refusedUnreadable, std::move(reading.reason)});
        }
        current = std::move(reading.values);
    }

    Values adopt;
    // A legacy value is adopted only when the file lacks that field. For example, if the file
    // holds a heartbeat of 20 and the legacy value is 45, the adopted heartbeat stays empty.
    // Engine picks, the assistant name and the pronunciation are never carried over.
    auto take = [](const auto& held, auto& into, const auto& offered) {
        if (!held) into = offered;
    };
    take(current.heartbeatSeconds, adopt.heartbeatSeconds, legacy.heartbeatSeconds);
    take(current.desktopNotifications, adopt.desktopNotifications, legacy.desktopNotifications);
    take(current.notifyMinSeverity, adopt.notifyMinSeverity, legacy.notifyMinSeverity);
    take(current.notifyIncludeClean, adopt.notifyIncludeClean, legacy.notifyIncludeClean);
    take(current.sessionInjectEnabled, adopt.sessionInjectEnabled, legacy.sessionInjectEnabled);
    take(current.autoPushHighToAlerts, adopt.autoPushHighToAlerts, legacy.autoPushHighToAlerts);
    take(current.modelLastWork, adopt.modelLastWork, legacy.modelLastWork);
    take(current.modelLastCommit, adopt.modelLastCommit, legacy.modelLastCommit);
    take(current.modelLastWave, adopt.modelLastWave, legacy.modelLastWave);
    take(current.ivuResponseLength, adopt.ivuResponseLength, legacy.ivuResponseLength);
    for (const auto& [key, on] : legacy.notifyDomains) {
        if (!current.notifyDomains.contains(key)) adopt.notifyDomains[key] = on;
    }

    // Legacy values the reader would refuse are dropped here rather than sent on, because
    // `mergeLocked` would reject the whole write for one of them. A legacy heartbeat of 0.5, for
    // example, is simply not moved.
    if (adopt.heartbeatSeconds && !(*adopt.heartbeatSeconds >= heartbeatMin && *adopt.heartbeatSeconds <= heartbeatMax))
        adopt.heartbeatSeconds.reset();
    if (adopt.notifyMinSeverity && !severities().contains(*adopt.notifyMinSeverity)) adopt.notifyMinSeverity.reset();
    for (const char* key : kModelKeys) {
        auto& model = *modelField(adopt, key);
        // Empty model strings are dropped because the reader refuses them.
        if (model && model->empty()) model.reset();
    }

    // `mergeLocked` is called instead of `merge` because the lock is already held; `merge` would
    // try to take it a second time.
    if (auto merged = mergeLocked(adopt, writtenBy, now); !merged) return std::unexpected(merged.error());
    return adopt.fieldNames();
}

SharedSettings::WriteResult SharedSettings::setIvuResponseLength(IvuResponseLength length,
                                                                 const std::string& writtenBy) const {
    Values v;
    v.ivuResponseLength = length;
    // The stamped time comes from the injected clock, so the time can be fixed by swapping the
    // clock.
    return merge(v, writtenBy, clock_->now());
}

SharedSettings::WriteResult SharedSettings::setIvuName(const std::string& name,
                                                       const std::optional<std::string>& pronunciation,
                                                       const std::string& writtenBy) const {
    // A refused name is reported by its localisation key, and nothing is written.
    if (auto refusal = IvuName::refusal(name, reservedNames())) {
        return std::unexpected(WriteError{WriteError::Kind::refusedName, IvuName::key(*refusal)});
    }
    Values v;
    v.ivuName = IvuName::normalized(name);
    // There are three cases. An acceptable pronunciation is stored in cleaned form. Non-blank text
    // that `IvuName::pronunciation` rejects is refused as bad characters. Blank text clears the
    // stored pronunciation. With no pronunciation given, the stored one is left untouched.
    if (pronunciation) {
        if (auto cleaned = IvuName::pronunciation(*pronunciation)) {
            v.ivuNamePronunciation = std::move(cleaned);
        } else if (!IvuName::normalized(*pronunciation).empty()) {
            return std::unexpected(
                WriteError{WriteError::Kind::refusedName, IvuName::key(IvuName::Refusal::characters)});
        } else {
            v.clearsIvuNamePronunciation = true;
        }
    }
    return merge(v, writtenBy, clock_->now());
}

SharedSettings::WriteResult SharedSettings::setZephraAIIvu(const ZephraAIPick& pick,
                                                           const std::string& writtenBy) const {
    Values v;
    v.zephraaiIvu = pick;
    return merge(v, writtenBy, clock_->now());
}

SharedSettings::WriteResult SharedSettings::setZephraAIReviews(const ZephraAIPick& pick,
                                                               const std::optional<std::string>& model,
                                                               const std::string& writtenBy) const {
    Values v;
    v.zephraaiReviews = pick;
    // The model is copied to all three review scopes only when it is a plain model id; otherwise
    // only the pick is stored.
    if (model && ZephraAIEngine::isPlainModelID(*model)) {
        v.modelLastWork = *model;
        v.modelLastCommit = *model;
        v.modelLastWave = *model;
    }
    return merge(v, writtenBy, clock_->now());
}

}  // namespace qevkit
