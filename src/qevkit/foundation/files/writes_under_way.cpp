#include "qevkit/foundation/files/writes_under_way.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace qevkit::WritesUnderWay {

namespace {

struct Count {
    std::mutex mutex;
    std::condition_variable none;
    std::size_t underWay = 0;
};

// Never destroyed: a detached writer may still end a write while the
// process's statics are being destroyed.
Count& count() {
    static Count* const shared = new Count;
    return *shared;
}

}  // namespace

Scope::Scope() {
    Count& c = count();
    std::lock_guard lock(c.mutex);
    ++c.underWay;
}

Scope::~Scope() {
    Count& c = count();
    std::lock_guard lock(c.mutex);
    if (--c.underWay == 0) c.none.notify_all();
}

bool waitForNone(std::chrono::steady_clock::time_point deadline) {
    Count& c = count();
    std::unique_lock lock(c.mutex);
    return c.none.wait_until(lock, deadline, [&c] { return c.underWay == 0; });
}

}  // namespace qevkit::WritesUnderWay
