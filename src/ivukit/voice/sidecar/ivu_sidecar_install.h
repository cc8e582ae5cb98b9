#pragma once
#include <string>
#include <vector>

namespace ivukit {

// Where the voice sidecar is: the program (`python`, the interpreter of the
// layout), its voice map (`script`, the program's first argument) and
// espeak-ng's data folder (`modelDir`, handed over in IVU_VOICE_MODEL_DIR).
struct IvuSidecarInstall {
    std::string python;
    std::string script;
    std::string modelDir;
    int idleSeconds = 600;

    bool operator==(const IvuSidecarInstall&) const = default;

    // The installed layout under `prefix`: <libexecdir>/vantorel/ivu-voiced
    // and <datadir>/vantorel/ivu-voice/voices.json, with the first of
    // `dataFolders` that exists (else the first of them) as the model folder.
    static IvuSidecarInstall standard(const std::string& prefix, const std::vector<std::string>& dataFolders);
    // Where Debian's espeak-ng-data puts espeak-ng's data.
    static std::vector<std::string> espeakDataFolders();
};

}  // namespace ivukit
