#pragma once
#include "qevkit/findings/cards/posture_gauge.h"
#include "vantorel/screens/seats/seat_paint.h"

namespace vantorel {

// The posture chip: a dot and the score in its band's colour (or "not
// scored"), the change since the last acknowledge-all and the coverage
// note, in a capsule. Read out, and as its tooltip, as one sentence.
// Object names: "posture-gauge" with "posture-gauge-dot",
// "posture-gauge-score", "posture-gauge-change", "posture-gauge-note".
class PostureGaugeView : public seats::Plate {
    Q_OBJECT
public:
    explicit PostureGaugeView(const qevkit::PostureGaugeMini& gauge, QWidget* parent = nullptr);
    const qevkit::PostureGaugeMini& gauge() const { return gauge_; }

private:
    qevkit::PostureGaugeMini gauge_;
};

}  // namespace vantorel
