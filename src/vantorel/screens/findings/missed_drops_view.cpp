/*
 * Shows a single beacon-coloured bell-and-line row for review notifications that were never shown.
 * showSummary turns a measured summary into the line through FindingsMissedDrops, and hides the
 * widget whenever there is no line.
 */
#include "vantorel/screens/findings/missed_drops_view.h"

#include <QHBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/theme.h"

namespace vantorel {

using qevkit::Theme;

FindingsMissedDropsView::FindingsMissedDropsView(QWidget* parent) : QWidget(parent) {
    setObjectName("findings-missed-drops");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    // The icon and colour never change; only the text and tooltip depend on the summary.
    row->addWidget(new qevkitui::SymbolView("bell.slash", Theme::beacon, 12));
    text_ = new qevkitui::KitText;
    text_->setObjectName("findings-missed-drops-text");
    text_->setFont(qevkitui::kitFont(Theme::monoSmall));
    text_->setColor(Theme::beacon);
    row->addWidget(text_, 1);
    setHidden(true);
}

void FindingsMissedDropsView::showSummary(const std::optional<qevkit::MissedDropsSummary>& summary) {
    // No summary and a summary that yields no line are treated the same: the widget is hidden.
    const auto line = summary ? qevkit::FindingsMissedDrops::line(*summary) : std::nullopt;
    setHidden(!line);
    if (!line) return;
    text_->setText(QString::fromStdString(*line));
    setAccessibleName(text_->text());
    // The tooltip help is derived from the line shown, not from the summary itself.
    setToolTip(QString::fromStdString(qevkit::FindingsMissedDrops::help(*line)));
}

// Returns an empty string while hidden, whatever text is left over from an earlier summary.
QString FindingsMissedDropsView::line() const { return isHidden() ? QString() : text_->text(); }

}  // namespace vantorel
