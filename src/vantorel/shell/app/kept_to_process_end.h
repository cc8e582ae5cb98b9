#pragma once
#include <memory>

namespace vantorel {

// Keeps `held` until the process ends and never frees it: for the large
// structures still alive at quit, whose freeing would only hold the exit up
// (tens of milliseconds at tens of thousands of reviews), the memory going
// back to the system with the process. For the application's own quit path
// only, once its files are written; tests free what they make. GUI thread.
void keepToProcessEnd(std::shared_ptr<const void> held);

}  // namespace vantorel
