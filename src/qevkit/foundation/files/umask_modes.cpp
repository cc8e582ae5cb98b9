#include "qevkit/foundation/files/umask_modes.h"

#include <fstream>
#include <string>

namespace qevkit::UmaskModes {

namespace {

// Read from /proc rather than set and reset with umask(), which would race
// with other threads creating files.
mode_t currentUmask() {
    static const mode_t mask = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Umask:", 0) == 0) {
                try {
                    return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8) & 0777);
                } catch (...) {
                    break;
                }
            }
        }
        return static_cast<mode_t>(022);
    }();
    return mask;
}

}  // namespace

mode_t newFile() { return 0666 & ~currentUmask(); }
mode_t newFolder() { return 0777 & ~currentUmask(); }

}  // namespace qevkit::UmaskModes
