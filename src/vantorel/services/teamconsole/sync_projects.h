#pragma once
#include <string>
#include <vector>

#include "qevkit/foundation/core/defaults.h"

namespace vantorel {

// The projects chosen for team sync: the user defaults' string array
// "syncSelectedProjects", anything but texts left out.
std::vector<std::string> syncSelectedProjects(const qevkit::Defaults& defaults);

}  // namespace vantorel
