#include "vantorel/shell/app/early_start_work.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <QStringList>

#include "qevkit-ui/kit/icon_font.h"

namespace {

QStringList filesOfFamily(const QString& familyName) {
    FcPattern* family = FcPatternCreate();
    FcPatternAddString(family, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.toUtf8().constData()));
    FcObjectSet* fileOnly = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* listed = FcFontList(nullptr, family, fileOnly);
    QStringList files;
    for (int i = 0; listed && i < listed->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(listed->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            files << QString::fromUtf8(reinterpret_cast<const char*>(file));
    }
    if (listed) FcFontSetDestroy(listed);
    FcObjectSetDestroy(fileOnly);
    FcPatternDestroy(family);
    return files;
}

// Done on its own thread, the early work still leaves fontconfig preferring
// the icon font's TrueType file over the web copies beside it once waited
// for, as it did when the start chose it before Qt listed the fonts.
TEST(EarlyStartWork, LeavesTheIconFontPreferredOnceWaitedFor) {
    vantorel::EarlyStartWork work;
    work.qtStarted();
    work.wait();
    work.wait();
    if (qevkitui::iconFontFile().isEmpty()) GTEST_SKIP() << "fonts-material-design-icons-iconfont is not installed";
    const QStringList files = filesOfFamily(qevkitui::iconFontFamily());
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
