/*
 * Builds the harness inventory card once, in the constructor, from its own copy of the inventory.
 * Each harness becomes one row through harnessRow, in the order InventoryCopy::orderedRows gives.
 * An optional header above the rows adds the age text, a re-check button, a summary line and a
 * legend. The stored inventory is what inventory() returns. Nothing here rebuilds the card
 * afterwards, so a changed inventory needs a new strip.
 */
#include "vantorel/screens/reviewpanes/harness_inventory_strip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/review/panes/first_run.h"
#include "vantorel/screens/reviewpanes/pane_parts.h"

namespace vantorel {

using qevkit::Theme;
namespace InventoryCopy = qevkit::FindingsInventoryCopy;

namespace {

QWidget* harnessRow(const qevkit::HarnessPresence& h) {
    auto* row = new QWidget;
    row->setObjectName(panes::q("findings-inventory-row-" + h.id));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(8);
    // Presence drives three things at once: a filled or hollow dot glyph, the badge text, and the
    // signal or muted colour shared by dot and badge.
    const bool present = h.isPresent();
    line->addWidget(panes::text(present ? "\u25cf" : "\u25cb", qevkitui::kitFont(11),
                                present ? Theme::signal : Theme::vantorMuted, "glyph"));
    auto* label = panes::text(h.label, qevkitui::kitFont(Theme::label), qevkit::SystemColor::label, "label");
    // The label may shrink to 0.9 of its size, while the middle-cut root path takes the row's
    // stretch.
    label->setMinimumScale(0.9);
    line->addWidget(label);
    auto* root = new panes::MiddleCutText(
        panes::q(h.displayRoot()), qevkitui::kitFont(9, qevkit::FontWeight::regular, qevkit::FontDesign::monospaced),
        panes::kTertiary);
    root->setObjectName("root");
    line->addWidget(root, 1);
    line->addSpacing(4);
    auto* badge = new qevkitui::Badge(qevkitui::localized(present ? "vl.qev.harnessPresent" : "vl.qev.notInstalled"),
                                      present ? Theme::signal : Theme::vantorMuted);
    badge->setObjectName("badge");
    line->addWidget(badge);
    // Tooltip and accessible name both come from InventoryCopy, built from the same harness
    // record.
    row->setToolTip(panes::q(InventoryCopy::rootTooltip(h)));
    row->setAccessibleName(panes::q(InventoryCopy::rowAccessibilityLabel(h)));
    return row;
}

}  // namespace

HarnessInventoryStrip::HarnessInventoryStrip(qevkit::HarnessInventory inventory, bool showsHeader,
                                             std::function<void()> onRecheck, qevkit::TimePoint now, QWidget* parent)
    : QWidget(parent), inventory_(std::move(inventory)) {
    setObjectName("findings-harness-inventory");
    setAccessibleName(qevkitui::localized("vl.qev.agentToolsFoundOnThis"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Without the header the card holds only the rows, with no age, re-check button, summary or
    // legend.
    if (showsHeader) {
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        head->addWidget(new qevkitui::SectionOverline(qevkitui::localized("vl.qev.agentToolsOnThisMac")), 1);
        // This reads inventory_ because the initialiser list has already moved the parameter into
        // it; the moved-from parameter must not be used here.
        head->addWidget(panes::text(InventoryCopy::ageText(inventory_, now), qevkitui::kitFont(Theme::monoSmall),
                                    panes::kTertiary, "findings-inventory-age"));
        // The re-check callback is moved into this button and used nowhere else.
        auto* recheck = new qevkitui::VantorIconButton(qevkitui::localized("vl.findingsReview.recheck"),
                                                       qevkit::VantorIcon::refresh, qevkit::IconHue::indigo, false,
                                                       std::move(onRecheck));
        recheck->setObjectName("findings-inventory-recheck");
        head->addWidget(recheck);
        column->addLayout(head);
        column->addWidget(panes::text(inventory_.summaryLine(), qevkitui::kitFont(Theme::label), Theme::vantorInk,
                                      "findings-inventory-summary"));
        column->addWidget(panes::text(qevkitui::localized("vl.qev.rootPresentOnThisMac").toStdString(),
                                      qevkitui::kitFont(10), Theme::vantorMuted, "findings-inventory-legend", 0));
    }
    for (const auto& h : InventoryCopy::orderedRows(inventory_)) column->addWidget(harnessRow(h));

    // The outer layout is made last. It wraps the finished content in a card with zero margins, so
    // the card fills the strip.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new qevkitui::VantorCard(12, content));
}

}  // namespace vantorel
