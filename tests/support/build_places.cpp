/*
 * Each function returns a path macro that only this file's compile line defines; rendersFolder
 * adds "/renders" by literal concatenation at compile time.
 */
#include "support/build_places.h"

namespace testsupport {

const char* builtVantorel() { return VANTOREL_BINARY; }
const char* buildFolder() { return VANTOREL_BUILD_DIR; }
const char* rendersFolder() { return VANTOREL_BUILD_DIR "/renders"; }
const char* fixturesFolder() { return VANTOREL_TEST_FIXTURES; }
const char* sourceResourcesFolder() { return VANTOREL_SOURCE_RESOURCES; }

}  // namespace testsupport
