#pragma once
#include <chrono>

namespace vantorel {

// Ends the process with `code` as soon as no file write of its own is under
// way, or once `budget` has passed. For the end after the event loop, once
// every file of the quit is written: the teardown is skipped, since freeing
// what the process holds and waiting for work still on the pools (a scan, a
// read, which is abandoned) would only hold the exit up, and the memory goes
// back with the process. Only a write under way is waited for, so a batch of
// files lands whole; one still going at the budget is cut short, and as
// every file is replaced whole that leaves the older file.
[[noreturn]] void endProcessOnceWritesLand(std::chrono::milliseconds budget, int code);

}  // namespace vantorel
