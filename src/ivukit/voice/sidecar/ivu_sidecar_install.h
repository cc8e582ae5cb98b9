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

    // The installed layout under `prefix`: libexec/vantorel/ivu-voiced and
    // share/vantorel/ivu-voice/voices.json, with the first of `dataFolders`
    // that exists (else the first of them) as the model folder.
    static IvuSidecarInstall standard(const std::string& prefix, const std::vector<std::string>& dataFolders);
    // The prefix of the program in `programFolder`: the folder above it
    // (<prefix>/bin when installed, <build>/src in the build folder, which
    // holds the same layout).
    static std::string prefixOf(const std::string& programFolder);
    // Where Debian's espeak-ng-data puts espeak-ng's data.
    static std::vector<std::string> espeakDataFolders();
};

}  // namespace ivukit
