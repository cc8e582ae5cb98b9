#pragma once
#include <chrono>

namespace vantorel {

// Ends the process with `code` once `budget` has passed, unless it ended by
// itself first. For the teardown after the event loop, once every file of
// the quit is written: what is left (freeing, waiting for work on the pool,
// which is abandoned) must not hold the exit up. Files are only ever
// replaced whole, so work cut short leaves the older file. The watch is a
// thread of its own that is never joined.
void endProcessAfter(std::chrono::milliseconds budget, int code);

}  // namespace vantorel
