#pragma once
#include <string>

#include "qevkit/foundation/core/app_paths.h"

namespace testsupport {

// Every test runs in a fresh temporary folder that holds its home, its
// support folder and its configuration; HOME and the XDG variables point
// there while the test runs, so nothing reaches the real home.
struct TestEnv {
    std::string root;        // the test's own temporary folder
    std::string home;        // <root>/home
    qevkit::AppPaths paths;  // resolved against that home

    static const TestEnv& current();
};

// Writes `bytes` to `path` (creating folders) with plain I/O: for fixtures.
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
// A fixture file under tests/fixtures.
std::string fixturePath(const std::string& relative);

// Installs the listener that gives every test its TestEnv. Called by the
// test mains before RUN_ALL_TESTS.
void installTestEnv();

}  // namespace testsupport
