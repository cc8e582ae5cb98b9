#pragma once
#include <memory>

#include "qevkit/bylaw/install/bylaw_document_store.h"
#include "qevkit/foundation/core/defaults.h"
#include "support/test_env.h"

namespace testsupport {

// The bylaw's places in the test's home, its document in memory defaults,
// on a manual clock.
struct BylawTestStore {
    qevkit::BylawPlaces places{TestEnv::current().home, TestEnv::current().paths.supportFolder};
    qevkit::InMemoryDefaults defaults;
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    qevkit::BylawService::DocumentStore store = qevkit::BylawService::DocumentStore::over(defaults, places, clock);
};

}  // namespace testsupport
