/*
 * Builds each shared location by appending a fixed suffix to the support folder. The staged hook
 * path is built from the hooks folder, so the two cannot disagree.
 */
#include "qevkit/foundation/core/shared_places.h"

namespace qevkit::SharedPlaces {

std::string sessionInjectFolder(const AppPaths& paths) { return paths.supportFolder + "/session-inject"; }

std::string injectSeenMarker(const AppPaths& paths) { return paths.supportFolder + "/inject-seen/.last-run"; }

std::string stagedHooksFolder(const AppPaths& paths) { return paths.supportFolder + "/hooks"; }

std::string stagedSessionInjectHook(const AppPaths& paths) {
    return stagedHooksFolder(paths) + "/" + kSessionInjectHookScript;
}

}  // namespace qevkit::SharedPlaces
