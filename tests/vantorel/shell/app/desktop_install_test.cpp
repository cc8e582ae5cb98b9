// `cmake --install` into a temporary prefix: the program, the desktop entry
// that registers the vantorel:// scheme, its icon, what a software centre
// reads, the session bus's service; and the Debian package made from it.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>

#include "qevkit/foundation/core/install_layout.h"
#include "support/build_places.h"
#include "support/test_env.h"
#include "vantorel/services/voice/lazy_audio_module.h"

namespace fs = std::filesystem;

namespace {

// Runs a tool to its end; its exit code, and its output in `output`.
int runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
            int waitMs = 120'000) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForStarted(10'000)) return -1;
    tool.waitForFinished(waitMs);
    if (output) *output = tool.readAll();
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -2;
}

// What an installed program under `prefix` finds, resolved as it resolves
// it from its own folder: its resources and its voice, none from the checkout.
void expectTheInstalledLayout(const std::string& prefix) {
    const qevkit::InstallLayout layout = qevkit::InstallLayout::configured();
    ASSERT_EQ(layout.prefixOf(prefix + "/bin"), prefix);
    const std::string resources = layout.resourceFolder(prefix);
    for (const char* resource : {"hooks", "connectors", "ivu-voice", "IvuSlang"})
        EXPECT_TRUE(fs::is_directory(resources + "/" + resource)) << resources << "/" << resource;
    EXPECT_TRUE(fs::is_regular_file(resources + "/ivu-voice/voices.json"));
    const fs::path sidecar = layout.helperFolder(prefix) + "/ivu-voiced";
    EXPECT_TRUE(fs::is_regular_file(sidecar)) << sidecar;
    EXPECT_NE(fs::status(sidecar).permissions() & fs::perms::owner_exec, fs::perms::none);
    // The desktop's sound, which the program opens from there when the
    // voice or the microphone is first used.
    const auto audio = vantorel::LazyAudioModule::installed(prefix);
    EXPECT_EQ(audio->path(), layout.moduleFolder(prefix) + "/libvantorel-audio.so");
    const auto& loaded = audio->get();
    EXPECT_TRUE(loaded) << loaded.error();
}

}  // namespace

TEST(DesktopInstall, EntryAndIconInstallAndValidate) {
    const std::string prefix = testsupport::TestEnv::current().root + "/prefix";
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start("cmake", {"--install", testsupport::buildFolder(), "--prefix", QString::fromStdString(prefix)});
    ASSERT_TRUE(install.waitForFinished(120'000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();

    EXPECT_TRUE(fs::is_regular_file(prefix + "/bin/vantorel"));
    const std::string entry = prefix + "/share/applications/com.zephraai.Vantorel.desktop";
    ASSERT_TRUE(fs::is_regular_file(entry));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/icons/hicolor/scalable/apps/com.zephraai.Vantorel.svg"));
    const std::string text = testsupport::readFile(entry);
    EXPECT_NE(text.find("\nMimeType=x-scheme-handler/vantorel;\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=vantorel %u\n"), std::string::npos);
    EXPECT_NE(text.find("\nIcon=com.zephraai.Vantorel\n"), std::string::npos);
    EXPECT_NE(text.find("\nDBusActivatable=true\n"), std::string::npos);
    EXPECT_EQ(testsupport::readFile(prefix + "/share/dbus-1/services/com.zephraai.Vantorel.service"),
              "[D-BUS Service]\nName=com.zephraai.Vantorel\nExec=" + prefix + "/bin/vantorel\n");
    expectTheInstalledLayout(prefix);

    const std::string metainfo = prefix + "/share/metainfo/com.zephraai.Vantorel.metainfo.xml";
    ASSERT_TRUE(fs::is_regular_file(metainfo));
    QByteArray said;
    EXPECT_EQ(runTool("appstreamcli", {"validate", "--no-net", QString::fromStdString(metainfo)}, &said), 0)
        << "appstreamcli (package appstream): " << said.toStdString();

    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start("desktop-file-validate", {QString::fromStdString(entry)});
    ASSERT_TRUE(validate.waitForStarted(10'000)) << "desktop-file-validate is missing (package desktop-file-utils)";
    ASSERT_TRUE(validate.waitForFinished(30'000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
    EXPECT_TRUE(validate.readAll().isEmpty());
}

// The package made with CPack's Debian generator from this build: its
// control file names the packages the program needs at run time, its files
// lie under /usr, and unpacked into a scratch root the program runs.
TEST(DesktopInstall, TheDebianPackageDeclaresWhatItNeedsAndRuns) {
    const std::string scratch = testsupport::TestEnv::current().root + "/package";
    fs::create_directories(scratch);
    QByteArray said;
    ASSERT_EQ(runTool("cpack", {"-G", "DEB", "--config", QString(testsupport::buildFolder()) + "/CPackConfig.cmake",
                                "-B", QString::fromStdString(scratch)},
                      &said, 600'000),
              0)
        << said.toStdString();
    std::string deb;
    for (const auto& entry : fs::directory_iterator(scratch))
        if (entry.path().extension() == ".deb") deb = entry.path().string();
    ASSERT_FALSE(deb.empty()) << said.toStdString();

    QByteArray control;
    ASSERT_EQ(runTool("dpkg-deb", {"-f", QString::fromStdString(deb)}, &control), 0) << control.toStdString();
    EXPECT_TRUE(control.contains("Package: vantorel\n")) << control.toStdString();
    for (const char* needed : {"fonts-material-design-icons-iconfont", "espeak-ng-data", "pocketsphinx-en-us",
                               "xdg-utils", "git", "libpsl5", "libqt6widgets6", "libespeak-ng1", "libcurl4",
                               "libarchive13", "libpocketsphinx3", "libsecret-1-0", "libpulse0", "libqt6multimedia6"})
        EXPECT_TRUE(control.contains(needed)) << needed << " in " << control.toStdString();
    EXPECT_TRUE(control.contains("Recommends: gnome-keyring | keepassxc | kwalletmanager, nodejs"));

    const std::string root = scratch + "/root";
    ASSERT_EQ(runTool("dpkg-deb", {"-x", QString::fromStdString(deb), QString::fromStdString(root)}, &said), 0)
        << said.toStdString();
    expectTheInstalledLayout(root + "/usr");
    EXPECT_TRUE(fs::is_regular_file(root + "/usr/share/applications/com.zephraai.Vantorel.desktop"));
    EXPECT_TRUE(fs::is_regular_file(root + "/usr/share/metainfo/com.zephraai.Vantorel.metainfo.xml"));
    EXPECT_EQ(testsupport::readFile(root + "/usr/share/dbus-1/services/com.zephraai.Vantorel.service"),
              "[D-BUS Service]\nName=com.zephraai.Vantorel\nExec=/usr/bin/vantorel\n");

    QByteArray version;
    EXPECT_EQ(runTool(QString::fromStdString(root + "/usr/bin/vantorel"), {"--version"}, &version, 30'000), 0);
    EXPECT_TRUE(version.startsWith("Vantorel ")) << version.toStdString();
}
