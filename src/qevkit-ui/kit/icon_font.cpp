#include "qevkit-ui/kit/icon_font.h"

#include <fontconfig/fontconfig.h>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QStringList>

#include "qevkit/foundation/core/log.h"

namespace qevkitui {
namespace {

constexpr auto kRelativeFile = "fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

struct LoadedFont {
    QString family;
    QString file;
};

// The font's folder inside each place its package may be installed under;
// its web copies sit in a sibling folder of the same name.
constexpr auto kWebCopies = "*/material-design-icons-iconfont/*.woff";

QStringList candidateFiles() {
    QStringList candidates;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        candidates << dir + "/" + kRelativeFile;
    candidates << QString("/usr/share/") + kRelativeFile;
    return candidates;
}

const LoadedFont& loaded() {
    static const LoadedFont font = [] {
        for (const QString& file : candidateFiles()) {
            if (!QFileInfo(file).isFile()) continue;
            const int id = QFontDatabase::addApplicationFont(file);
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList{};
            if (!families.isEmpty()) return LoadedFont{families.constFirst(), file};
        }
        qevkit::Log::application("icons").error("Material Design icon font not found; icons are not drawn");
        return LoadedFont{};
    }();
    return font;
}

}  // namespace

QString iconFontFamily() { return loaded().family; }
QString iconFontFile() { return loaded().file; }

void preferIconFontFile() {
    bool installed = false;
    for (const QString& file : candidateFiles()) installed = installed || QFileInfo(file).isFile();
    // Without the TrueType file the web copies are all there is.
    if (!installed) return;
    const QByteArray rules = QByteArray(R"(<?xml version="1.0"?><fontconfig><selectfont><rejectfont><glob>)") +
                             kWebCopies + "</glob><glob>" + kWebCopies + "2</glob>" +
                             "</rejectfont></selectfont></fontconfig>";
    // The process's configuration as fontconfig would load it, with the rule
    // added before its fonts are listed; on any failure the default stays.
    FcConfig* config = FcInitLoadConfig();
    if (!config) return;
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.constData()), FcFalse) &&
        FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);
    // The current configuration holds a reference of its own.
    FcConfigDestroy(config);
}

}  // namespace qevkitui
