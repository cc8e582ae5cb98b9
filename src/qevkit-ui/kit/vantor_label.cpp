/*
 * Lays out a kit icon and a single-line title side by side, both centred vertically.
 */
#include "qevkit-ui/kit/vantor_label.h"

#include <QHBoxLayout>

#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/foundation/design/button_metrics.h"

namespace qevkitui {

VantorLabel::VantorLabel(const QString& title, qevkit::VantorIcon icon, qevkit::IconHue hue, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The gap comes from the shared button metrics and is truncated to whole pixels.
    row->setSpacing(static_cast<int>(qevkit::VantorButtonMetrics::gap));
    icon_ = new VantorIconView(icon, hue, qevkit::VantorButtonMetrics::iconSize);
    title_ = new KitText(title);
    title_->setObjectName("title");
    title_->setMaxLines(1);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    // Only the title has a stretch of 1, so it takes all the spare width and the icon keeps its
    // own size.
    row->addWidget(title_, 1, Qt::AlignVCenter);
}

QString VantorLabel::title() const { return title_->text(); }

}  // namespace qevkitui
