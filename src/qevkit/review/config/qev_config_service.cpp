/*
 * Keeps the application's current configuration store and reads the repository .qev/config.json
 * files for domain switches. Each load and save fetches the current store under the lock, then
 * runs outside it; adoptSharedSettings builds and migrates a new store before swapping it in.
 * mergeDiskDomainConfig walks the watch roots and copies the boolean domain entries of each
 * qualifying file over the config.
 */
#include "qevkit/review/config/qev_config_service.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/file_time.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit {

// defaults is held by reference, so the Defaults object must outlive the service and every store
// it creates.
QevConfigService::QevConfigService(Defaults& defaults, std::string home, std::shared_ptr<const Clock> clock)
    : defaults_(defaults), home_(std::move(home)), clock_(std::move(clock)) {}

std::shared_ptr<QevConfigStore> QevConfigService::currentConfigStore() {
    std::lock_guard lock(storeLock_);
    // The first caller creates a store without shared settings. Returning the shared_ptr keeps
    // that store alive for the caller even if an adoption later replaces it.
    if (!store_) store_ = std::make_shared<QevConfigStore>(defaults_, std::nullopt, home_, clock_);
    return store_;
}

SharedSettingsAdoption QevConfigService::adoptSharedSettings(SharedSettings shared, const std::string& writtenBy,
                                                             bool migrateLegacy) {
    auto store = std::make_shared<QevConfigStore>(defaults_, std::move(shared), home_, clock_);
    // adopt runs before the lock is taken, so a slow migration does not block other callers, who
    // keep using the old store until the swap.
    const SharedSettingsAdoption outcome = store->adopt(writtenBy, migrateLegacy);
    std::lock_guard lock(storeLock_);
    store_ = std::move(store);
    return outcome;
}

QevConfig QevConfigService::loadConfig() { return currentConfigStore()->load(); }

void QevConfigService::saveConfig(const QevConfig& config) { currentConfigStore()->save(config); }

void QevConfigService::saveConfigEdit(const QevConfig& from, const QevConfig& to) {
    currentConfigStore()->saveEdit(from, to);
}

QevConfig QevConfigService::savedConfig() { return currentConfigStore()->saved(); }

QevConfig QevConfigService::syncSharedSettings(const QevConfig& config) {
    return currentConfigStore()->saveAndOverlayShared(config);
}

namespace QevService {

namespace {

constexpr std::size_t kRepoConfigCap = 1024 * 1024;

struct DiskConfig {
    TimePoint modified;
    nlohmann::json domains;
};

// <root>/.qev/config.json with its notify.domains object; nothing when the
// file is missing, reached through a link, unreadable or shaped otherwise.
std::optional<DiskConfig> diskConfig(const std::string& root, const std::optional<TimePoint>& newerThan) {
    const std::string qev = root + "/.qev";
    struct stat qevStat {};
    // lstat does not follow links, so a .qev that is a link to a folder fails S_ISDIR and the root
    // is skipped.
    if (root.empty() || ::lstat(qev.c_str(), &qevStat) != 0 || !S_ISDIR(qevStat.st_mode)) return std::nullopt;
    auto folder = OnboardingFileIO::openFolder(qev, root, false);
    if (!folder) return std::nullopt;
    struct stat st {};
    if (::fstatat(folder->get(), "config.json", &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const TimePoint modified = timePointOf(st.st_mtim);
    // The age test comes before the read, so a file not strictly newer than the last one applied
    // is never read.
    if (newerThan && modified <= *newerThan) return std::nullopt;

    const auto read = QevSafeRead::regularFileOutcomeInFolder(folder->get(), "config.json", kRepoConfigCap);
    if (!read.isData()) return std::nullopt;
    const auto json = BoundedJson::parse(read.bytes);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const auto notify = json.find("notify");
    if (notify == json.end() || !notify->is_object()) return std::nullopt;
    const auto domains = notify->find("domains");
    if (domains == notify->end() || !domains->is_object()) return std::nullopt;
    return DiskConfig{modified, *domains};
}

}  // namespace

QevConfig mergeDiskDomainConfig(const QevConfig& config) {
    QevConfig merged = config;
    std::optional<TimePoint> newest;
    for (const auto& root : config.watchRoots) {
        auto disk = diskConfig(root, newest);
        if (!disk) continue;
        // newest only grows, because a file is applied only when it is strictly newer. Roots with
        // times 10, 5 and 20 apply the first, skip the second, and apply the third over the first.
        newest = disk->modified;
        for (const auto& domain : QevConfig::sharedDomainKeyPaths) {
            const auto value = disk->domains.find(domain.key);
            // Keys not in the domain table and non-boolean values are ignored, so those switches
            // keep what earlier files or the config set.
            if (value != disk->domains.end() && value->is_boolean()) merged.*domain.field = value->get<bool>();
        }
    }
    return merged;
}

}  // namespace QevService

}  // namespace qevkit
