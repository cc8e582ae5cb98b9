#include "support/built_program.h"

// Both paths name this checkout's build folder: they are defined for this
// one file, so the programs that use them still share compiled batches
// with every other checkout through ccache.
namespace testsupport {

const char* builtVantorel() { return VANTOREL_BINARY; }
const char* buildFolder() { return VANTOREL_BUILD_DIR; }

}  // namespace testsupport
