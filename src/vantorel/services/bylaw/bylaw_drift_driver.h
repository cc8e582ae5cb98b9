#pragma once
#include <memory>
#include <string>

#include "qevkit/bylaw/drift/bylaw_drift_alerts.h"
#include "qevkit/bylaw/install/bylaw_document_store.h"

namespace qevkit {
class Defaults;
class Scheduler;
}  // namespace qevkit

namespace vantorel {

class DesktopNotifications;
class WorkerPool;

// The drift watcher as the application runs it: its timer on the GUI
// thread's scheduler, each sweep on the worker pool, each banner routed by
// the notification desk of the support folder and shown by the desktop's
// notification server (thread "bylaw-drift", opening the bylaw route).
struct BylawDriftParts {
    qevkit::Scheduler& scheduler;
    WorkerPool& pool;
    qevkit::Defaults& defaults;
    qevkit::BylawService::DocumentStore store;
    DesktopNotifications& notifications;  // must outlive the watcher
    std::string supportFolder;
};

std::unique_ptr<qevkit::BylawDriftWatcher> makeBylawDriftWatcher(BylawDriftParts parts);

}  // namespace vantorel
