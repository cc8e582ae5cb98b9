/*
 * Gives notification queue checks a support folder from the current test environment, the worker's
 * queue folders inside it, and a fixed clock value. Drops are written straight into the queue
 * folder and stamped with that clock, so any code that reads file times sees them at a known
 * moment. iso renders the same clock as UTC text for comparing dated output.
 */
#pragma once
#include <sys/stat.h>
#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/notifications/queue/notify_queue.h"
#include "support/test_env.h"

namespace notifytest {

using namespace std::chrono_literals;
using qevkit::TimePoint;

// A support folder with the worker's queue in it, and a clock to date drops.
struct QueueFixture {
    std::string support = testsupport::TestEnv::current().paths.supportFolder;
    qevkit::QevNotifyQueue::Folders folders = qevkit::QevNotifyQueue::Folders::in(support);
    // A fixed instant in whole seconds, so setModified and iso lose nothing when they cut it down
    // to seconds.
    TimePoint now = TimePoint{std::chrono::seconds{1'800'000'000}};

    std::string drop(const std::string& name, const std::string& json) {
        std::string path = folders.queue + "/" + name;
        testsupport::writeFile(path, json);
        setModified(path, now);
        return path;
    }
    // lutimes stamps the path itself, so a symbolic link gets the time rather than its target;
    // access and modification times are both set, with microseconds zero.
    static void setModified(const std::string& path, TimePoint when) {
        auto seconds = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
        struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
        ::lutimes(path.c_str(), times);
    }
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // present.
    static bool exists(const std::string& path) {
        return std::filesystem::exists(std::filesystem::symlink_status(path));
    }
    std::string iso(TimePoint when) const {
        auto seconds = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch());
        std::time_t t = seconds.count();
        std::tm tm{};
        ::gmtime_r(&t, &tm);
        char text[32];
        std::strftime(text, sizeof text, "%FT%TZ", &tm);
        return text;
    }
};

}  // namespace notifytest
