#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/shared/settings/shared_settings.h"

namespace qevkit {

class Defaults;

// The outcome of moving an older configuration into the shared settings
// file.
struct SharedSettingsAdoption {
    enum class Kind { migrated, refused, nothingToMigrate, alreadyMigrated };
    Kind kind = Kind::nothingToMigrate;
    std::vector<std::string> moved;  // for migrated: the names of the fields moved
    std::string reason;              // for refused

    static SharedSettingsAdoption migrated(std::vector<std::string> fields) {
        return {Kind::migrated, std::move(fields), {}};
    }
    static SharedSettingsAdoption refused(std::string why) { return {Kind::refused, {}, std::move(why)}; }
    static SharedSettingsAdoption nothingToMigrate() { return {}; }
    static SharedSettingsAdoption alreadyMigrated() { return {Kind::alreadyMigrated, {}, {}}; }
    bool operator==(const SharedSettingsAdoption&) const = default;
};

// Keeps the review configuration twice: a whole copy in the user defaults,
// and the fields shared with the review worker and the assistant in the
// shared settings file. A load lays the file over the copy; a save rewrites
// the copy and merges into the file only the shared fields that changed
// since the last load or save. Safe from any thread; the lock guards the
// baseline alone and is never held across file or defaults access.
class QevConfigStore {
public:
    static constexpr const char* legacyKey = "qevConfig.v1";
    static constexpr const char* migratedMarker = "sharedSettings.migrated.v1";

    // Without `shared` the store works on the user defaults alone. `home`
    // is where the default configuration looks for the worker and folders.
    QevConfigStore(Defaults& defaults, std::optional<SharedSettings> shared, std::string home,
                   std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());

    // The writer id every shared-settings write of this process is stamped
    // with: the process's name.
    static std::string writer();

    QevConfig load();
    // Never fails: a failed merge is dropped, the copy is written regardless.
    void save(const QevConfig& config);
    // Saves only what a writer changed between `from`, the configuration its
    // copy started from, and `to`: a copy saved some time after it was taken
    // (a save running away from the GUI thread) must not undo what other
    // writers saved meanwhile. Shared fields are merged into the file as it
    // is now; the stored copy and the baseline take the changed members over
    // what they hold. Nothing is written when the two are equal.
    void saveEdit(const QevConfig& from, const QevConfig& to);
    // What a writer's copy starts from: the baseline, or a fresh load when
    // there is none yet.
    QevConfig saved();
    // Saves, then gives the configuration with the shared file laid over it.
    QevConfig saveAndOverlayShared(const QevConfig& config);
    // The one-time move of the copy's shared fields into the shared file.
    SharedSettingsAdoption adopt(const std::string& writtenBy, bool migrateLegacy);

    // What the next save compares with.
    std::optional<QevConfig> baseline() const;

private:
    QevConfig bundleConfig() const;
    std::optional<QevConfig> storedConfig() const;

    Defaults& defaults_;
    const std::optional<SharedSettings> shared_;
    const std::string home_;
    const std::shared_ptr<const Clock> clock_;
    mutable std::mutex lock_;
    std::optional<QevConfig> baseline_;
};

}  // namespace qevkit
