#pragma once
#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/decisions/board/drift_board.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/design/font_style.h"
#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/foundation/design/vantor_icon.h"

namespace vantorel {

// A text of the decisions screens; `maxLines` 0 wraps without limit.
qevkitui::KitText* decisionsText(const QString& text, const qevkit::FontStyle& font, qevkit::ColorToken color,
                                 const char* name = "", int maxLines = 0);
// A kit button with an icon label.
qevkitui::VantorButton* decisionsButton(qevkitui::VantorButtonKind kind, const QString& title, qevkit::VantorIcon icon,
                                        qevkit::IconHue hue, const char* name);
// The state colour of a drift group.
qevkit::ColorToken groupColor(qevkit::DriftGroup group);

// A rounded panel (radius 6) with a fill, an optional 1-point border
// (dashed or solid) and an optional stripe 3 points wide on its leading edge.
class DecisionsSurface : public QWidget {
    Q_OBJECT
public:
    struct Look {
        qevkit::ColorToken fill;
        double fillOpacity = 1;
        std::optional<qevkit::ColorToken> border;
        bool dashed = false;
        std::optional<qevkit::ColorToken> stripe;
    };
    explicit DecisionsSurface(Look look, QWidget* parent = nullptr);
    void setLook(Look look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

}  // namespace vantorel
