#pragma once
#include <QString>

namespace qevkitui {

// The family of the Material Design icon font (Debian package
// fonts-material-design-icons-iconfont), loaded into the application once;
// empty when the font is not installed.
QString iconFontFamily();
// The font file that was loaded, or empty.
QString iconFontFile();
// Where the font's TrueType file is installed, the same package installs
// compressed web copies of it (WOFF, WOFF2) that fontconfig lists under the
// same family, and the family then resolves to the WOFF2 file, decompressed
// at every start. This keeps those copies out of the process's fonts, so the
// TrueType file is the one drawn. Call before the QApplication is made.
void preferIconFontFile();

}  // namespace qevkitui
