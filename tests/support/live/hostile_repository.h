#pragma once
#include <string>
#include <vector>

namespace livetest {

// A repository whose own configuration names a program for everything git
// can be made to run: clean, smudge and long-running process filters
// (required, one with a dotted name, one with the empty name) chosen by its .gitattributes, a
// file-system monitor, an external diff, hooks in .git/hooks and in a
// core.hooksPath folder, and a signature check in log (its only commit
// carries a signature) through gpg.program. Each program touches its own
// marker file in `markers` and fails. Three tracked files are left changed
// with their sizes kept, so git must read their contents to see it.
struct HostileRepository {
    std::string path;
    std::string markers;
    // The marker files that exist: what git ran.
    std::vector<std::string> ran() const;
};

HostileRepository makeHostileRepository(const std::string& path, const std::string& markers);

}  // namespace livetest
