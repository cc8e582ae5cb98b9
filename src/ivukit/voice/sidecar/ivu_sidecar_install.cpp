/*
 * Builds the sidecar's paths from the configured install layout under a prefix and lists the
 * espeak-ng data folders to try.
 */
#include "ivukit/voice/sidecar/ivu_sidecar_install.h"

#include <sys/stat.h>

#include "qevkit/foundation/core/install_layout.h"

namespace ivukit {

IvuSidecarInstall IvuSidecarInstall::standard(const std::string& prefix, const std::vector<std::string>& dataFolders) {
    IvuSidecarInstall install;
    const qevkit::InstallLayout layout = qevkit::InstallLayout::configured();
    install.python = layout.helperFolder(prefix) + "/ivu-voiced";
    install.script = layout.resourceFolder(prefix) + "/ivu-voice/voices.json";
    // The first entry that stat reports as a directory wins; if none does, the first entry is used
    // anyway, and an empty list leaves modelDir empty.
    for (const std::string& folder : dataFolders) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            install.modelDir = folder;
            break;
        }
    }
    if (install.modelDir.empty() && !dataFolders.empty()) install.modelDir = dataFolders.front();
    return install;
}

// Multiarch folders come before the plain ones.
std::vector<std::string> IvuSidecarInstall::espeakDataFolders() {
    return {"/usr/lib/x86_64-linux-gnu/espeak-ng-data", "/usr/lib/aarch64-linux-gnu/espeak-ng-data",
            "/usr/lib/espeak-ng-data", "/usr/share/espeak-ng-data"};
}

}  // namespace ivukit
