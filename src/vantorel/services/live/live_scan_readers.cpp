/*
 * Builds a fresh monitor for each scan from the configuration and home folder, while sharing the
 * long-lived transcript reader and attributor so their cached knowledge carries between scans.
 */
#include "vantorel/services/live/live_scan_readers.h"

#include "qevkit/foundation/userconfig/config.h"

namespace vantorel {

qevkit::LiveMonitor LiveScanReaders::monitor(const qevkit::Config& config, const std::string& home) const {
    qevkit::LiveMonitor monitor;
    monitor.providerDir = config.providerDir();
    monitor.activeWindowMinutes = config.activeWindowMinutes();
    monitor.homeDirectory = home;
    // Each scan is capped at 48 sessions.
    monitor.maxSessions = 48;
    monitor.transcripts = transcripts;
    monitor.attribution = attribution;
    return monitor;
}

}  // namespace vantorel
