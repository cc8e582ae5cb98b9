/*
 * Keeps the review configuration as a whole JSON copy under one user-defaults key and, when a
 * shared settings file is given, merges the shared fields into that file. load reads the copy (or
 * the default built from the home folder), lays the file's values over it and keeps the first
 * result as the baseline. save and saveEdit write the copy first, then merge only the shared
 * fields that changed against the baseline or the given starting point. The mutex guards the
 * baseline alone and is never held across defaults or file access. adopt is a one-time migration
 * guarded by a marker in the defaults.
 */
#include "qevkit/review/config/qev_config_store.h"

#include <errno.h>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/review/config/qev_config_shared.h"

namespace qevkit {

QevConfigStore::QevConfigStore(Defaults& defaults, std::optional<SharedSettings> shared, std::string home,
                               std::shared_ptr<const Clock> clock)
    : defaults_(defaults), shared_(std::move(shared)), home_(std::move(home)), clock_(std::move(clock)) {}

// program_invocation_short_name is the glibc global, declared through errno.h, that holds the
// process name without its directory.
std::string QevConfigStore::writer() {
    // This platform has no bundle identifier per process; the process name
    // stands in for it, as it does there when there is none.
    return program_invocation_short_name;
}

std::optional<QevConfig> QevConfigStore::storedConfig() const {
    std::optional<nlohmann::json> stored = defaults_.value(legacyKey);
    if (!stored) return std::nullopt;
    // Kept as a JSON object; an encoded text is read as well.
    if (stored->is_string()) {
        nlohmann::json parsed = BoundedJson::parse(stored->get_ref<const std::string&>());
        if (parsed.is_discarded()) return std::nullopt;
        return QevConfig::fromJson(parsed);
    }
    return QevConfig::fromJson(*stored);
}

QevConfig QevConfigStore::bundleConfig() const {
    if (auto stored = storedConfig()) return *stored;
    // Used when nothing is stored or the stored value does not read back as a configuration.
    return QevConfig::defaultConfig(home_);
}

QevConfig QevConfigStore::load() {
    QevConfig config = bundleConfig();
    if (shared_) {
        // When the shared file gives no values, the copy is returned alone.
        if (auto values = shared_->load()) config = config.applying(*values);
    }
    std::lock_guard lock(lock_);
    // Only the first load sets the baseline; later loads leave it, so it moves only through the
    // save methods.
    if (!baseline_) baseline_ = config;
    return config;
}

void QevConfigStore::save(const QevConfig& config) {
    std::optional<QevConfig> previous;
    {
        std::lock_guard lock(lock_);
        previous = baseline_;
    }
    // With a shared file and no baseline yet, load() sets one, which is what makes the dereference
    // of `previous` below valid; load takes the lock itself, hence the closed scope above.
    if (shared_ && !previous) previous = load();

    // The whole copy is written before any merge, so it is saved even when the merge fails.
    defaults_.set(legacyKey, config.toJson());

    if (!shared_) return;
    // A failed merge leaves the shared file as it was; the copy and the
    // baseline move on regardless.
    (void)shared_->merge(sharedChanges(*previous, config), writer(), clock_->now());
    std::lock_guard lock(lock_);
    baseline_ = config;
}

namespace {

// `base` with the members that differ between `from` and `to` taken from
// `to` (removed where `to` has none).
nlohmann::json layChanges(nlohmann::json base, const nlohmann::json& from, const nlohmann::json& to) {
    if (!base.is_object()) base = nlohmann::json::object();
    for (const auto& [key, value] : to.items()) {
        const auto before = from.find(key);
        // Example: from {a:1,b:2}, to {a:1,b:3,c:4}, base {a:9,b:2,d:5} gives {a:9,b:3,c:4,d:5}; a
        // kept base's value because a did not change.
        if (before == from.end() || *before != value) base[key] = value;
    }
    for (const auto& [key, value] : from.items()) {
        // A member that `from` had and `to` lacks is removed from base; a member absent from both
        // stays as base has it.
        if (!to.contains(key)) base.erase(key);
    }
    return base;
}

}  // namespace

QevConfig QevConfigStore::saved() {
    {
        std::lock_guard lock(lock_);
        // load() is called outside this scope because it takes the same non-recursive mutex.
        if (baseline_) return *baseline_;
    }
    return load();
}

void QevConfigStore::saveEdit(const QevConfig& from, const QevConfig& to) {
    if (from == to) return;
    const nlohmann::json before = from.toJson();
    const nlohmann::json after = to.toJson();
    // The changes are laid over the copy stored now, not over `from`, so members other writers
    // saved meanwhile survive.
    defaults_.set(legacyKey, layChanges(bundleConfig().toJson(), before, after));

    if (!shared_) return;
    (void)shared_->merge(sharedChanges(from, to), writer(), clock_->now());
    std::lock_guard lock(lock_);
    // Without a baseline none is made here; the next load sets it.
    if (!baseline_) return;
    // If the edited baseline does not read back as a configuration, the old baseline is kept.
    if (auto moved = QevConfig::fromJson(layChanges(baseline_->toJson(), before, after))) baseline_ = *moved;
}

QevConfig QevConfigStore::saveAndOverlayShared(const QevConfig& config) {
    save(config);
    if (!shared_) return config;
    auto values = shared_->load();
    if (!values) return config;
    QevConfig overlaid = config.applying(*values);
    std::lock_guard lock(lock_);
    // The baseline becomes the overlaid result, so the next save compares with what the shared
    // file held.
    baseline_ = overlaid;
    return overlaid;
}

SharedSettingsAdoption QevConfigStore::adopt(const std::string& writtenBy, bool migrateLegacy) {
    if (!shared_) return SharedSettingsAdoption::nothingToMigrate();
    // An absent marker counts as not migrated.
    if (defaults_.boolean(migratedMarker) == true) return SharedSettingsAdoption::alreadyMigrated();

    const SharedSettings::Reading reading = shared_->read();
    // An unreadable file refuses without setting the marker, so a later call tries again; a failed
    // migrate below does the same.
    if (reading.kind == SharedSettings::Reading::Kind::unreadable)
        return SharedSettingsAdoption::refused(reading.reason);

    if (migrateLegacy) {
        if (auto legacy = storedConfig()) {
            auto moved = shared_->migrate(sharedValues(*legacy), writtenBy, clock_->now());
            if (!moved) return SharedSettingsAdoption::refused(moved.error().text);
            defaults_.set(migratedMarker, true);
            return SharedSettingsAdoption::migrated(std::move(*moved));
        }
    }
    // The marker is set even when nothing moved, so later calls answer alreadyMigrated.
    defaults_.set(migratedMarker, true);
    return SharedSettingsAdoption::nothingToMigrate();
}

std::optional<QevConfig> QevConfigStore::baseline() const {
    std::lock_guard lock(lock_);
    return baseline_;
}

}  // namespace qevkit
