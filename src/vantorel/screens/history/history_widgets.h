#pragma once
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/design/font_style.h"

class QBoxLayout;

namespace vantorel {

// What the history screens ask of the desktop: the clipboard (emptied,
// then one plain text), the file manager's reveal, and the save dialog
// (the chosen path, none when cancelled). Tests give their own.
struct HistoryPlatform {
    std::function<void(const std::string&)> copy;
    std::function<void(const std::string&)> reveal;
    std::function<std::optional<std::string>(const std::string& proposedName)> chooseSavePath;
};
// The desktop's: Qt's clipboard, the file manager over the session bus,
// Qt's save dialog (the desktop's portal where it has one).
HistoryPlatform desktopHistoryPlatform();

// A text of the history screens; `maxLines` 0 wraps without limit.
qevkitui::KitText* historyText(const QString& text, const qevkit::FontStyle& font, qevkit::ColorToken color,
                               const char* name = "", int maxLines = 1, double opacity = 1);

// A filled panel with an optional rounded outline.
class HistorySurface : public QWidget {
    Q_OBJECT
public:
    struct Look {
        qevkit::ColorToken fill;
        double fillOpacity = 1;
        double radius = 0;
        std::optional<qevkit::ColorToken> border;
        double borderOpacity = 1;
    };
    explicit HistorySurface(Look look, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

// Gives a text view (editor, list, field) a clear base and the kit's ink,
// again each time the appearance changes.
void followHistoryInk(QWidget* widget);

// Removes and deletes every item of `layout`, widgets and nested layouts.
void clearHistoryLayout(QBoxLayout* layout);

}  // namespace vantorel
