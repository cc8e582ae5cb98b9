#include "vantorel/shell/app/kept_to_process_end.h"

#include <vector>

namespace vantorel {

void keepToProcessEnd(std::shared_ptr<const void> held) {
    // Reached from this pointer to the end, so a leak check does not count it.
    static auto* const kept = new std::vector<std::shared_ptr<const void>>();
    if (held) kept->push_back(std::move(held));
}

}  // namespace vantorel
