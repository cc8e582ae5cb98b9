#include "qevkit/directives/record/directive_time.h"

#include <ctime>

namespace qevkit::DirectiveTime {

namespace {
std::time_t secondsOf(TimePoint when) {
    return static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(when.time_since_epoch()).count());
}
}  // namespace

std::string laneStamp(TimePoint when) {
    const std::time_t t = secondsOf(when);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M", &local);
    return buffer;
}

}  // namespace qevkit::DirectiveTime
