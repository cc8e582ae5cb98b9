#pragma once
#include <QWidget>
#include <optional>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/ledger/fleet_lead.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkitui {
class KitText;
class SymbolView;
}  // namespace qevkitui

namespace vantorel {

// One sentence on how current the fleet's review records are, with an icon,
// in the beacon colour once stale; nothing at all without a record. Object
// name "findings-fleet-lead".
class FindingsFleetLeadView : public QWidget {
    Q_OBJECT
public:
    explicit FindingsFleetLeadView(QWidget* parent = nullptr);
    // Measured against `now` at the time of the call.
    void setReviews(const std::vector<qevkit::QevReview>& reviews, qevkit::TimePoint now);
    // The same from figures already measured.
    void setState(const qevkit::FindingsFleetLead::State& state);
    QString sentence() const;

private:
    qevkitui::SymbolView* icon_ = nullptr;
    qevkitui::KitText* text_;
    class QHBoxLayout* row_;
};

}  // namespace vantorel
