/*
 * Shows a StatusCluster as three row widgets built up front and placed at the same spot, one
 * visible at a time. rebuild reads the state on each statusChanged, remakes the rows only when the
 * cluster or its spoken sentence changed, then calls choose. choose shows the fullest row whose
 * preferred width fits, and resizeEvent calls it again for each new width. sizeHint reports the
 * full row, so the toolbar grants that width when it can.
 */
#include "vantorel/shell/toolbar/status_cluster_view.h"

#include <QHBoxLayout>
#include <QResizeEvent>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/live_dot.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/shell/bridge/state_bridge.h"

namespace vantorel {

using qevkit::Theme;
using Part = StatusCluster::Part;

namespace {

// Object names for each part; the empty string only answers a value outside the enum.
const char* partName(Part part) {
    switch (part) {
        case Part::live: return "status-live";
        case Part::findings: return "status-findings";
        case Part::problem: return "status-problem";
        case Part::stats: return "status-stats";
        case Part::alerts: return "status-alerts";
    }
    return "";
}

QWidget* partView(const StatusCluster::Item& item) {
    const QString text = QString::fromStdString(item.text);
    // Alerts become a badge; every other part becomes a KitText whose font and colour depend on
    // the part.
    if (item.part == Part::alerts) return new qevkitui::Badge(text, Theme::beacon);
    auto* label = new qevkitui::KitText(text);
    switch (item.part) {
        case Part::live:
            label->setFont(qevkitui::kitFont(Theme::monoSmall));
            label->setColor(Theme::signal);
            break;
        case Part::findings:
            label->setFont(qevkitui::kitFont(Theme::monoSmall));
            label->setColor(Theme::beacon);
            break;
        case Part::problem:
            label->setFont(qevkitui::kitFont(11));
            label->setColor(Theme::beacon);
            // Whole or not at all: when the message does not fit beside the
            // counts, the compact arrangement is shown and the banner above
            // the destination carries the message and its fix.
            break;
        case Part::stats:
            label->setFont(qevkitui::kitFont(Theme::monoSmall));
            label->setColor(qevkit::SystemColor::secondaryLabel);
            break;
        case Part::alerts: break;
    }
    return label;
}

QWidget* arrangement(const char* name, StatusCluster::Dot dot, const std::vector<StatusCluster::Item>& items,
                     int spacing) {
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // The dot leads every row: the first flag is on only for active, the third only for
    // notCheckedYet.
    layout->addWidget(
        new qevkitui::LiveDot(dot == StatusCluster::Dot::active, false, dot == StatusCluster::Dot::notCheckedYet));
    for (const auto& item : items) {
        QWidget* view = partView(item);
        view->setObjectName(partName(item.part));
        layout->addWidget(view);
    }
    return row;
}

}  // namespace

StatusClusterView::StatusClusterView(StateBridge& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName("toolbar-status");
    // Only the width varies; the height stays at the hint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&state_, &StateBridge::statusChanged, this, &StatusClusterView::rebuild);
    rebuild();
}

void StatusClusterView::rebuild() {
    const ShellStatus status = state_.status();
    StatusCluster cluster = StatusCluster::make(status);
    const QString spoken = QString::fromStdString(toolbarStatusA11y(status));
    // The same cluster again, in the same words: the arrangements standing stay.
    if (arrangements_[0] && cluster == cluster_ && spoken == accessibleName()) return;
    cluster_ = std::move(cluster);
    setAccessibleName(spoken);
    // On the first run every slot is null, and deleting null does nothing.
    for (QWidget*& a : arrangements_) delete a;
    arrangements_[0] = arrangement("status-full", cluster_.dot, cluster_.full, 6);
    arrangements_[1] = arrangement("status-compact", cluster_.dot, cluster_.compact, 6);
    arrangements_[2] = arrangement("status-minimal", cluster_.dot, cluster_.minimal, 4);
    // The rows are children placed by choose, not by a layout, so they overlap at the same spot.
    for (QWidget* a : arrangements_) a->setParent(this);
    choose(width());
    updateGeometry();
}

QWidget* StatusClusterView::shownArrangement() const {
    // If no row is unhidden, the minimal one is returned.
    for (QWidget* a : arrangements_)
        if (!a->isHidden()) return a;
    return arrangements_[2];
}

void StatusClusterView::choose(int width) {
    // Minimal is the fallback: when no row fits, it is shown anyway. Example: full 300, compact
    // 120, minimal 40 at width 150 picks compact.
    int chosen = 2;
    for (int i = 0; i < 3; ++i)
        if (arrangements_[i]->sizeHint().width() <= width) {
            chosen = i;
            break;
        }
    for (int i = 0; i < 3; ++i) {
        arrangements_[i]->setVisible(i == chosen);
        const QSize hint = arrangements_[i]->sizeHint();
        // Each row is centred vertically and capped at the given width, so a fallback row wider
        // than the space is cut.
        arrangements_[i]->setGeometry(0, (height() - hint.height()) / 2, std::min(width, hint.width()), hint.height());
    }
}

QSize StatusClusterView::sizeHint() const { return arrangements_[0]->sizeHint(); }

// Zero minimum width lets the toolbar shrink the cluster freely; the height still follows the full
// row.
QSize StatusClusterView::minimumSizeHint() const { return QSize(0, arrangements_[0]->sizeHint().height()); }

void StatusClusterView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The width comes from the event, which carries the new size.
    choose(event->size().width());
}

}  // namespace vantorel
