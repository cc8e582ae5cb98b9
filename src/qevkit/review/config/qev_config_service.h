#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/config/qev_config_store.h"
#include "qevkit/shared/settings/shared_settings.h"

namespace qevkit {

class Defaults;

// The one current review configuration store of the application, and the
// load, save and sync every caller goes through. Until the shared settings
// are adopted the store works on the user defaults alone; each adoption
// puts a store over the given shared settings in its place. The lock guards
// only which store is current: loads and saves run outside it, and a store
// replaced meanwhile finishes what it was given.
class QevConfigService {
public:
    QevConfigService(Defaults& defaults, std::string home,
                     std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());

    std::shared_ptr<QevConfigStore> currentConfigStore();

    // Runs the store's one-time migration of the older configuration into
    // `shared`, then makes that store current, whatever the outcome.
    SharedSettingsAdoption adoptSharedSettings(SharedSettings shared, const std::string& writtenBy, bool migrateLegacy);

    QevConfig loadConfig();
    void saveConfig(const QevConfig& config);
    // See `QevConfigStore::saveEdit` and `QevConfigStore::saved`.
    void saveConfigEdit(const QevConfig& from, const QevConfig& to);
    QevConfig savedConfig();
    // Saves and gives the configuration with the shared settings laid over it.
    QevConfig syncSharedSettings(const QevConfig& config);

private:
    Defaults& defaults_;
    const std::string home_;
    const std::shared_ptr<const Clock> clock_;
    std::mutex storeLock_;
    std::shared_ptr<QevConfigStore> store_;
};

namespace QevService {

// The notification domain switches the watched repositories state in their
// .qev/config.json (notify.domains), laid over `config`: files are taken in
// watch-root order and only one modified strictly later than every file
// applied before it counts, so newer files win key by key. Files that are
// links, unreadable or not shaped so are skipped without a word.
QevConfig mergeDiskDomainConfig(const QevConfig& config);

}  // namespace QevService

}  // namespace qevkit
