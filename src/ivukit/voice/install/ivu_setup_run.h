#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "qevkit/foundation/core/scheduler.h"

namespace ivukit {

// One run of a voice setup script: /bin/bash with the script as its one
// argument, exactly the given environment, standard input on /dev/null and
// standard output and error merged into one pipe, cut into lines; no other
// descriptor of ours, no blocked signal, a process group of its own. The lines
// and then the exit status reach the callbacks on the scheduler; output still
// coming 2 s after the exit is not waited for. A script that cannot be
// started gives the could-not-start line and status -1.
namespace IvuSetupRun {

void start(const std::string& script, const std::map<std::string, std::string>& environment,
           std::shared_ptr<qevkit::Scheduler> scheduler, std::function<void(std::string)> onLine,
           std::function<void(std::int32_t status)> onEnd);

}  // namespace IvuSetupRun
}  // namespace ivukit
