#pragma once
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "qevkit-ui/kit/dot.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/design/vantor_icon.h"

namespace vantorel::console {

using qevkitui::kitText;
using qevkitui::qtext;

using Dot = qevkitui::Dot;

// A plain area filled with a colour token (optionally rounded), with an
// optional hairline along its bottom edge.
class Panel : public QWidget {
public:
    struct Look {
        qevkit::ColorToken fill = qevkit::Theme::vantorPanel;
        double fillOpacity = 1;
        double radius = 0;
        std::optional<qevkit::ColorToken> bottomLine;
        double bottomLineOpacity = 1;
        std::optional<qevkit::ColorToken> outline;
    };
    explicit Panel(Look look, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Look look_;
};

// A kit button holding a `VantorLabel`.
qevkitui::VantorButton* labelButton(const std::string& title, qevkit::VantorIcon icon, qevkit::IconHue hue,
                                    qevkitui::VantorButtonKind kind, const char* name, std::function<void()> action);

// A flat text button (the show-all toggles).
QWidget* textButton(const std::string& title, const QFont& font, qevkit::ColorToken color, const char* name,
                    std::function<void()> action);

}  // namespace vantorel::console
