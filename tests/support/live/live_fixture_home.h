#pragma once
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/readers/live_monitor.h"

namespace qevkit {
inline void PrintTo(const LiveMonitor::TailMeta& m, std::ostream* os) {
    *os << "{cwd: " << m.cwd << ", branch: " << m.branch << ", role: " << m.role << "}";
}
}  // namespace qevkit

namespace livetest {

// Copies tests/fixtures/live/home into `home`, replacing the placeholders
// in every file (@REPO@, @REPO_URI@, @HOME@) with the given values.
void installFixtureHome(const std::string& home, const std::map<std::string, std::string>& placeholders);

// Sets a file's modification time (links followed).
void setMtime(const std::string& path, qevkit::TimePoint when);

// Runs /usr/bin/git with `args` in `cwd`; returns its standard output and
// fails the test on a non-zero exit.
std::string git(const std::string& cwd, const std::vector<std::string>& args);

// A repository at `path` with the given files committed on branch main.
void makeRepository(const std::string& path, const std::map<std::string, std::string>& files);
// The small C project the fixture sessions work on, committed once; callers
// then leave their own changes in it.
void makeAppRepository(const std::string& path);

// The changed paths as `git status --porcelain` reports them.
std::vector<std::string> porcelainPaths(const std::string& repo);

}  // namespace livetest
