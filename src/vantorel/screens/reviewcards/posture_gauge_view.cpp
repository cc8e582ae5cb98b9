/*
 * Builds the posture chip once from a gauge: a capsule plate filled with the gauge's background
 * and edged in its colour, holding a dot, the score and, when scored, the change and coverage
 * note. The view keeps its gauge but offers no way to change it, so a new gauge means a new view.
 * All parts share the gauge colour except the change, which brings its own.
 */
#include "vantorel/screens/reviewcards/posture_gauge_view.h"

#include <QHBoxLayout>

#include "qevkit-ui/kit/dot.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/theme.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::kitText;
using qevkitui::qtext;

PostureGaugeView::PostureGaugeView(const qevkit::PostureGaugeMini& gauge, QWidget* parent)
    : seats::Plate({.fill = gauge.gaugeBackgroundColor(),
                    .border = gauge.gaugeColor(),
                    .borderOpacity = 0.2,
                    .borderWidth = 0.5,
                    .capsule = true},
                   parent),
      gauge_(gauge) {
    setObjectName("posture-gauge");
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(10, 4, 10, 4);
    line->setSpacing(6);
    const qevkit::ColorToken color = gauge.gaugeColor();
    auto* dot = new qevkitui::Dot(color, 7);
    dot->setObjectName("posture-gauge-dot");
    line->addWidget(dot, 0, Qt::AlignVCenter);
    // An unscored gauge shows its score text in a smaller proportional font and never adds change
    // or note; a score gets larger monospaced digits, then whichever of change and note the gauge
    // supplies.
    if (!gauge.score) {
        line->addWidget(kitText(gauge.scoreText(), qevkitui::kitFont(11, qevkit::FontWeight::semibold), color,
                                "posture-gauge-score"));
    } else {
        line->addWidget(kitText(gauge.scoreText(),
                                qevkitui::kitFont(13, qevkit::FontWeight::semibold, qevkit::FontDesign::monospaced),
                                color, "posture-gauge-score"));
        if (auto change = gauge.change())
            line->addWidget(kitText(change->text, qevkitui::kitFont(10), change->color, "posture-gauge-change"));
        if (auto note = gauge.shownNote())
            line->addWidget(
                kitText(*note, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "posture-gauge-note"));
    }
    // One sentence serves as tooltip and accessible name, so hovering and a screen reader give the
    // same words.
    const QString spoken = qtext(gauge.spokenLabel());
    setToolTip(spoken);
    setAccessibleName(spoken);
}

}  // namespace vantorel
