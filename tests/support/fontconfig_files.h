/*
 * Asks fontconfig's current configuration for every font file registered under one family name and
 * returns their paths.
 */
#pragma once
#include <fontconfig/fontconfig.h>

#include <QString>
#include <QStringList>

namespace testsupport {

// The files fontconfig's current configuration lists under a family.
inline QStringList fontconfigFilesOfFamily(const QString& familyName) {
    FcPattern* family = FcPatternCreate();
    FcPatternAddString(family, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.toUtf8().constData()));
    FcObjectSet* fileOnly = FcObjectSetBuild(FC_FILE, nullptr);
    // A null configuration means the current one; the object set trims each listed pattern to its
    // file. When the list comes back null, the result is empty.
    FcFontSet* listed = FcFontList(nullptr, family, fileOnly);
    QStringList files;
    for (int i = 0; listed && i < listed->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(listed->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            files << QString::fromUtf8(reinterpret_cast<const char*>(file));
    }
    // Every fontconfig object made above is destroyed before returning, and the font set only when
    // one was returned.
    if (listed) FcFontSetDestroy(listed);
    FcObjectSetDestroy(fileOnly);
    FcPatternDestroy(family);
    return files;
}

}  // namespace testsupport
