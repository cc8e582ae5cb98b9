// `cmake --install` into a temporary prefix: the program, the desktop entry
// that registers the vantorel:// scheme, and its icon.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>

#include "support/build_places.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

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

    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start("desktop-file-validate", {QString::fromStdString(entry)});
    ASSERT_TRUE(validate.waitForStarted(10'000)) << "desktop-file-validate is missing (package desktop-file-utils)";
    ASSERT_TRUE(validate.waitForFinished(30'000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
    EXPECT_TRUE(validate.readAll().isEmpty());
}
