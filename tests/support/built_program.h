#pragma once

namespace testsupport {

// The `vantorel` program this build made, for the tests and benchmarks that
// start it.
const char* builtVantorel();
// This build's folder, for the test that installs from it.
const char* buildFolder();

}  // namespace testsupport
