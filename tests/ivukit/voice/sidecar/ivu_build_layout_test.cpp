// The program started from the build folder finds its voice where an
// installed one does: the build folder holds the installed layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "ivukit/voice/install/ivu_voice_installation.h"
#include "ivukit/voice/sidecar/ivu_sidecar_install.h"
#include "qevkit/foundation/core/install_layout.h"
#include "support/build_places.h"

namespace {

TEST(IvuBuildLayout, TheProgramInTheBuildFolderFindsItsVoiceAsAnInstalledOneDoes) {
    // Resolved as the program resolves it, from its own folder.
    const std::string programFolder = std::filesystem::path(testsupport::builtVantorel()).parent_path().string();
    const qevkit::InstallLayout layout = qevkit::InstallLayout::configured();
    const std::string prefix = layout.prefixOf(programFolder);
    const ivukit::IvuSidecarInstall install = ivukit::IvuSidecarInstall::standard(prefix, ivukit::IvuSidecarInstall::espeakDataFolders());
    EXPECT_EQ(::access(install.python.c_str(), X_OK), 0) << install.python;
    EXPECT_TRUE(std::filesystem::is_regular_file(install.script)) << install.script;
    const std::string setup = layout.resourceFolder(prefix) + "/ivu-voice/setup.sh";
    EXPECT_EQ(::access(setup.c_str(), X_OK), 0) << setup;
    EXPECT_TRUE(std::filesystem::is_directory(layout.resourceFolder(prefix) + "/IvuSlang")) << prefix;
    // Every resource is there, so nothing is read from the checkout.
    for (const char* resource : {"hooks", "connectors"})
        EXPECT_TRUE(std::filesystem::is_directory(layout.resourceFolder(prefix) + "/" + resource)) << resource;
    // Debian's espeak-ng-data is one of the build's own packages.
    EXPECT_TRUE(ivukit::IvuVoiceInstallation::voiceInstalled(install));
}

}  // namespace
