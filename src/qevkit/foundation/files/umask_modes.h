#pragma once
#include <sys/types.h>

namespace qevkit::UmaskModes {

// What the process would give a new file or folder of its own (0666 / 0777
// less the umask), for files that belong to the user rather than privately
// to this program.
mode_t newFile();
mode_t newFolder();

}  // namespace qevkit::UmaskModes
