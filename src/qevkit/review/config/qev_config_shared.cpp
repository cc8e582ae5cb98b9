/*
 * Moves values between QevConfig and the shared settings file's value set. applying lays the set
 * values over a copy, and sharedValues lifts the shared fields out of a config. sharedChanges
 * compares two configs' lifted values and keeps only what an edit altered. All three walk
 * sharedDomainKeyPaths for the domain switches.
 */
#include "qevkit/review/config/qev_config_shared.h"

namespace qevkit {

namespace {

// `b`'s value unless both are set and equal.
template <class T>
std::optional<T> changed(const std::optional<T>& a, const std::optional<T>& b) {
    // (true, true) gives nullopt, (true, false) gives false, (unset, true) gives true, and (true,
    // unset) gives unset, which looks the same as no change.
    if (a && b && *a == *b) return std::nullopt;
    return b;
}

}  // namespace

QevConfig QevConfig::applying(const SharedSettingsValues& values) const {
    QevConfig out = *this;
    // Only fields the values set replace this copy's. Unset ones, and fields the shared file does
    // not carry such as toolRoot and watchRoots, keep their values.
    if (values.heartbeatSeconds) out.heartbeatSeconds = *values.heartbeatSeconds;
    if (values.desktopNotifications) out.desktopNotifications = *values.desktopNotifications;
    if (values.notifyMinSeverity) out.notifyMinSeverity = *values.notifyMinSeverity;
    if (values.notifyIncludeClean) out.notifyIncludeClean = *values.notifyIncludeClean;
    if (values.sessionInjectEnabled) out.sessionInjectEnabled = *values.sessionInjectEnabled;
    if (values.autoPushHighToAlerts) out.autoPushHighToAlerts = *values.autoPushHighToAlerts;
    if (values.modelLastWork) out.modelLastWork = *values.modelLastWork;
    if (values.modelLastCommit) out.modelLastCommit = *values.modelLastCommit;
    if (values.modelLastWave) out.modelLastWave = *values.modelLastWave;
    for (const SharedDomain& domain : sharedDomainKeyPaths) {
        if (auto it = values.notifyDomains.find(domain.key); it != values.notifyDomains.end()) {
            out.*domain.field = it->second;
        }
    }
    return out;
}

SharedSettingsValues sharedValues(const QevConfig& config) {
    SharedSettingsValues v;
    v.heartbeatSeconds = config.heartbeatSeconds;
    v.desktopNotifications = config.desktopNotifications;
    v.notifyMinSeverity = config.notifyMinSeverity;
    v.notifyIncludeClean = config.notifyIncludeClean;
    v.sessionInjectEnabled = config.sessionInjectEnabled;
    v.autoPushHighToAlerts = config.autoPushHighToAlerts;
    v.modelLastWork = config.modelLastWork;
    v.modelLastCommit = config.modelLastCommit;
    v.modelLastWave = config.modelLastWave;
    // Scalars copied from plain fields are always set, but a domain enters notifyDomains only when
    // its switch is set.
    for (const QevConfig::SharedDomain& domain : QevConfig::sharedDomainKeyPaths) {
        if (const auto& on = config.*domain.field) v.notifyDomains[domain.key] = *on;
    }
    return v;
}

SharedSettingsValues sharedChanges(const QevConfig& from, const QevConfig& to) {
    const SharedSettingsValues a = sharedValues(from);
    const SharedSettingsValues b = sharedValues(to);
    SharedSettingsValues out;
    // Since sharedValues sets the plain-field scalars on both sides, each of these gives the new
    // value when it differs and nullopt when it is equal.
    out.heartbeatSeconds = changed(a.heartbeatSeconds, b.heartbeatSeconds);
    out.desktopNotifications = changed(a.desktopNotifications, b.desktopNotifications);
    out.notifyMinSeverity = changed(a.notifyMinSeverity, b.notifyMinSeverity);
    out.notifyIncludeClean = changed(a.notifyIncludeClean, b.notifyIncludeClean);
    out.sessionInjectEnabled = changed(a.sessionInjectEnabled, b.sessionInjectEnabled);
    out.autoPushHighToAlerts = changed(a.autoPushHighToAlerts, b.autoPushHighToAlerts);
    out.modelLastWork = changed(a.modelLastWork, b.modelLastWork);
    out.modelLastCommit = changed(a.modelLastCommit, b.modelLastCommit);
    out.modelLastWave = changed(a.modelLastWave, b.modelLastWave);
    for (const QevConfig::SharedDomain& domain : QevConfig::sharedDomainKeyPaths) {
        auto before = a.notifyDomains.find(domain.key);
        auto after = b.notifyDomains.find(domain.key);
        // A domain set in to is recorded when it was unset or different in from; a domain unset in
        // to is never recorded. So code going from true to false records false, while docs going
        // from true to unset records nothing.
        if (after == b.notifyDomains.end()) continue;
        if (before == a.notifyDomains.end() || before->second != after->second) {
            out.notifyDomains[domain.key] = after->second;
        }
    }
    return out;
}

}  // namespace qevkit
