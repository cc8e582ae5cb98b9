/*
 * Builds each shared support-folder path by appending fixed names to one base folder.
 */
#include "qevkit/surfaces/paths/surface_paths.h"

namespace qevkit {

SurfacePaths SurfacePaths::under(std::string_view supportFolder) {
    std::string s(supportFolder);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    SurfacePaths p;
    p.supportFolder = s;
    p.sessionInjectFolder = s + "/session-inject";
    p.injectSeenFolder = s + "/inject-seen";
    p.injectLastRunMarker = p.injectSeenFolder + "/.last-run";
    p.hooksFolder = s + "/hooks";
    p.stagedInjectHook = p.hooksFolder + "/" + std::string(kInjectHookScriptName);
    p.settingsBackupsFolder = s + "/settings-backups";
    return p;
}

}  // namespace qevkit
