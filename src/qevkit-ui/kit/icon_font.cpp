#include "qevkit-ui/kit/icon_font.h"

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

const LoadedFont& loaded() {
    static const LoadedFont font = [] {
        QStringList candidates;
        for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
            candidates << dir + "/" + kRelativeFile;
        candidates << QString("/usr/share/") + kRelativeFile;
        for (const QString& file : candidates) {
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

}  // namespace qevkitui
