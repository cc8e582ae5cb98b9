#include "vantorel/shell/app/process_end_deadline.h"

#include <unistd.h>

#include <thread>

namespace vantorel {

void endProcessAfter(std::chrono::milliseconds budget, int code) {
    std::thread([budget, code] {
        std::this_thread::sleep_for(budget);
        ::_exit(code);
    }).detach();
}

}  // namespace vantorel
