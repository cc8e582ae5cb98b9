#pragma once

namespace testsupport {

// Where this checkout and its build keep what the tests and benchmarks use.
// Every absolute path is defined for build_places.cpp alone: on any other
// compile line it would differ between checkouts and miss ccache.

// The `vantorel` program this build made, for those that start it.
const char* builtVantorel();
// This build's folder, for the test that installs from it.
const char* buildFolder();
// The build's renders folder (<build>/renders).
const char* rendersFolder();
// The checkout's tests/fixtures folder.
const char* fixturesFolder();
// The checkout's resources folder: the tests' resources, wherever their
// program was built.
const char* sourceResourcesFolder();

}  // namespace testsupport
