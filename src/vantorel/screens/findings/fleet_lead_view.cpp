/*
 * Shows one icon-and-sentence line about the fleet's review records, computed by the
 * FindingsFleetLead helpers. setReviews measures the state and passes it to setState, which hides
 * the widget when there is no sentence and otherwise rebuilds the icon and recolours the text.
 */
#include "vantorel/screens/findings/fleet_lead_view.h"

#include <QHBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/review/ledger/fleet_lead.h"

namespace vantorel {

namespace Lead = qevkit::FindingsFleetLead;

FindingsFleetLeadView::FindingsFleetLeadView(QWidget* parent) : QWidget(parent) {
    setObjectName("findings-fleet-lead");
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(5);
    text_ = new qevkitui::KitText;
    text_->setObjectName("findings-fleet-lead-text");
    text_->setFont(qevkitui::kitFont(qevkit::Theme::monoSmall));
    row_->addWidget(text_, 1);
    // Hidden until a state with a sentence arrives.
    setHidden(true);
}

void FindingsFleetLeadView::setReviews(const std::vector<qevkit::QevReview>& reviews, qevkit::TimePoint now) {
    setState(Lead::state(reviews, now));
}

void FindingsFleetLeadView::setState(const Lead::State& state) {
    const auto sentence = Lead::line(state);
    setHidden(!sentence);
    if (!sentence) return;
    const qevkit::ColorToken color = Lead::color(state);
    // The previous icon is deleted and a new one is put in front of the text, because the symbol
    // and colour may both change. On the first call icon_ is null, and deleting null does nothing.
    delete icon_;
    icon_ = new qevkitui::SymbolView(QString::fromStdString(Lead::icon(state)), color, 12);
    row_->insertWidget(0, icon_);
    text_->setText(QString::fromStdString(*sentence));
    text_->setColor(color);
    setToolTip(text_->text());
    setAccessibleName(text_->text());
}

// Returns an empty string while hidden, whatever text is left over from an earlier state.
QString FindingsFleetLeadView::sentence() const { return isHidden() ? QString() : text_->text(); }

}  // namespace vantorel
