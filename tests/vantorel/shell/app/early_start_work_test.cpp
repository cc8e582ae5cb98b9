#include "vantorel/shell/app/early_start_work.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "qevkit-ui/kit/icon_font.h"
#include "support/fontconfig_files.h"

namespace {

// Done on its own thread, the early work still leaves fontconfig preferring
// the icon font's TrueType file over the web copies beside it once waited
// for, as it did when the start chose it before Qt listed the fonts.
TEST(EarlyStartWork, LeavesTheIconFontPreferredOnceWaitedFor) {
    vantorel::EarlyStartWork work;
    work.qtStarted();
    work.wait();
    work.wait();
    if (qevkitui::iconFontFile().isEmpty()) GTEST_SKIP() << "fonts-material-design-icons-iconfont is not installed";
    const QStringList files = testsupport::fontconfigFilesOfFamily(qevkitui::iconFontFamily());
    EXPECT_TRUE(files.contains(qevkitui::iconFontFile())) << files.join(", ").toStdString();
    for (const QString& file : files) EXPECT_TRUE(file.endsWith(".ttf")) << file.toStdString();
}

// Never told that Qt has started (the start refused early, say), the work
// still ends: waiting for it returns, and so does its end.
TEST(EarlyStartWork, EndsWithoutQt) {
    { vantorel::EarlyStartWork unwaited; }
    vantorel::EarlyStartWork work;
    work.wait();
    work.qtStarted();
    work.wait();
}

}  // namespace
