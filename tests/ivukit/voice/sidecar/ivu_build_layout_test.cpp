// The program started from the build folder finds its voice where an
// installed one does: the build folder holds the installed layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "ivukit/voice/install/ivu_voice_installation.h"
#include "ivukit/voice/sidecar/ivu_sidecar_install.h"
#include "support/build_places.h"

namespace {

TEST(IvuBuildLayout, TheProgramInTheBuildFolderFindsItsVoiceAsAnInstalledOneDoes) {
    // Resolved as the program resolves it, from its own folder.
    const std::string programFolder = std::filesystem::path(testsupport::builtVantorel()).parent_path().string();
    const std::string prefix = ivukit::IvuSidecarInstall::prefixOf(programFolder);
    const ivukit::IvuSidecarInstall install = ivukit::IvuSidecarInstall::standard(prefix, ivukit::IvuSidecarInstall::espeakDataFolders());
    EXPECT_EQ(::access(install.python.c_str(), X_OK), 0) << install.python;
    EXPECT_TRUE(std::filesystem::is_regular_file(install.script)) << install.script;
    const std::string setup = prefix + "/share/vantorel/ivu-voice/setup.sh";
    EXPECT_EQ(::access(setup.c_str(), X_OK), 0) << setup;
    EXPECT_TRUE(std::filesystem::is_directory(prefix + "/share/vantorel/IvuSlang")) << prefix;
    // Debian's espeak-ng-data is one of the build's own packages.
    EXPECT_TRUE(ivukit::IvuVoiceInstallation::voiceInstalled(install));
}

TEST(IvuBuildLayout, ThePrefixIsTheFolderAboveTheProgram) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/opt/vantorel/bin", "/opt/vantorel"},
        {"/opt/vantorel/bin/", "/opt/vantorel"},
        {"/work/build/src", "/work/build"},
        {"/usr/bin", "/usr"},
        {"/bin", "/"},
    };
    for (const auto& [folder, prefix] : cases) EXPECT_EQ(ivukit::IvuSidecarInstall::prefixOf(folder), prefix) << folder;
}

}  // namespace
