/*
 * Derives the lane bus root folder from the home folder path.
 */
#include "qevkit/lanes/bus/lane_bus.h"

namespace qevkit {

std::string laneBusRoot(const std::string& home) { return home + "/.tessary/lane-bus"; }

}  // namespace qevkit
