/*
 * Waits up to the budget for the process's own file writes, flushes stdio buffers that _exit would
 * drop, then exits.
 */
#include "vantorel/shell/app/process_end_deadline.h"

#include <unistd.h>

#include <cstdio>

#include "qevkit/foundation/files/writes_under_way.h"

namespace vantorel {

void endProcessOnceWritesLand(std::chrono::milliseconds budget, int code) {
    qevkit::WritesUnderWay::waitForNone(std::chrono::steady_clock::now() + budget);
    std::fflush(nullptr);
    ::_exit(code);
}

}  // namespace vantorel
