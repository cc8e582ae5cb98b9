#pragma once
#include <map>
#include <string>
#include <vector>

namespace qevkit {

// The environment a child starts with, as "NAME=value" entries: `base` (the
// application's own), PATH replaced by `extraPath` then the inherited PATH
// (empty when there is none) joined with ":" when `extraPath` is not empty,
// nothing removed or de-duplicated; then every `extraEnv` entry set, a PATH
// among them winning over the composed one.
std::vector<std::string> childEnvironment(const std::vector<std::string>& base,
                                          const std::vector<std::string>& extraPath,
                                          const std::map<std::string, std::string>& extraEnv);

// The process's own environment as "NAME=value" entries.
std::vector<std::string> processEnvironment();

}  // namespace qevkit
