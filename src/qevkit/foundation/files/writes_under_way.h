#pragma once
#include <chrono>

namespace qevkit::WritesUnderWay {

// The file writes of this process under way: from a replace's temporary to
// its synced rename, from a batch's first staged file to its commit. The
// end of the process waits for these alone, not for every thread that may
// write later: a write never begun leaves the older file, and one finished
// leaves the newer, but a batch cut between its renames lands in part.
// Process-wide, as the files themselves are.

// One write under way while it lives. Any thread.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// Waits until no write is under way or `deadline` has passed; whether none
// is.
bool waitForNone(std::chrono::steady_clock::time_point deadline);

}  // namespace qevkit::WritesUnderWay
