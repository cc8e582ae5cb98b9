#pragma once
#include <QString>

namespace qevkitui {

// The family of the Material Design icon font (Debian package
// fonts-material-design-icons-iconfont), loaded into the application once;
// empty when the font is not installed.
QString iconFontFamily();
// The font file that was loaded, or empty.
QString iconFontFile();

}  // namespace qevkitui
