/*
 * Builds the first thing an opened ledger line shows, from the record panel that
 * LedgerViewModel::recordPanel computes for an entry and its review. The panel's form picks one of
 * three layouts. Each layout is a stack of seats::Plate boxes holding short texts taken by
 * position from panel.texts. The none form leaves the widget hidden and reports it through
 * isEmpty.
 */
#include "vantorel/screens/ledger/ledger_record_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/review/ledger/ledger_view_model.h"
#include "vantorel/screens/seats/seat_paint.h"

namespace vantorel {

using qevkit::StateColor;
using qevkit::Theme;
using qevkitui::kitText;
using qevkitui::qtext;
using Form = qevkit::LedgerViewModel::RecordPanel::Form;

namespace {

// Every text is a KitText with the shared object name "ledger-record-text". By default it is 12
// points, regular weight and left-aligned.
qevkitui::KitText* line(const std::string& value, qevkit::ColorToken color, bool semibold = false, double size = 12,
                        bool centred = false) {
    auto* text =
        kitText(value, qevkitui::kitFont(size, semibold ? qevkit::FontWeight::semibold : qevkit::FontWeight::regular),
                color, "ledger-record-text", 0);
    text->setCentered(centred);
    return text;
}

}  // namespace

LedgerRecordPanel::LedgerRecordPanel(const qevkit::LedgerEntry& entry, const qevkit::QevReview* review, QWidget* parent)
    : QWidget(parent) {
    // Both the words and the form come from the view model; this constructor only lays them out.
    const auto panel = qevkit::LedgerViewModel::recordPanel(entry, review);
    // The outer layout is made before the form is checked, so even an empty panel has a
    // zero-margin layout.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // An empty panel returns before any object name is set, and it stays hidden.
    if (panel.form == Form::none) {
        empty_ = true;
        hide();
        return;
    }
    setObjectName(qtext(panel.objectName));
    const auto& t = panel.texts;
    // The void form is a dashed box in the blocked colour, with a 32 px dashed ring on top and the
    // first three texts centred under it. Its accessible name joins those three texts with spaces.
    if (panel.form == Form::voidForm) {
        auto* box = new seats::Plate({.border = StateColor::blocked, .radius = 8, .dash = {4, 3}});
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(14, 14, 14, 14);
        column->setSpacing(12);
        auto* ring = new seats::Plate({.border = StateColor::blocked, .capsule = true, .dash = {3, 3}});
        ring->setFixedSize(32, 32);
        column->addWidget(ring, 0, Qt::AlignHCenter);
        column->addWidget(line(t[0], Theme::vantorInk, true, 12, true));
        column->addWidget(line(t[1], Theme::vantorMuted, false, 12, true));
        column->addWidget(line(t[2], Theme::vantorInk, false, 12, true));
        setAccessibleName(qtext(t[0] + " " + t[1] + " " + t[2]));
        outer->addWidget(box);
        return;
    }
    // The split form reads texts 0 to 6, so panel.texts must hold at least seven entries here.
    // Texts 0 and 1 fill the read half, 2 and 3 the unread half, and 4 to 6 the box below. The
    // halves get equal stretch, and their trailing stretches keep the texts at the top when one
    // half is taller.
    if (panel.form == Form::split) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        auto* seen = new seats::Plate({.fill = StateColor::attention, .fillOpacity = 0.16, .radius = 6});
        auto* seenColumn = new QVBoxLayout(seen);
        seenColumn->setContentsMargins(10, 8, 10, 8);
        seenColumn->setSpacing(2);
        seenColumn->addWidget(line(t[0], StateColor::attention, true, 10));
        seenColumn->addWidget(line(t[1], Theme::vantorInk));
        seenColumn->addStretch(1);
        auto* unseen = new seats::Plate({.border = StateColor::unverified, .radius = 6, .dash = {3, 3}});
        auto* unseenColumn = new QVBoxLayout(unseen);
        unseenColumn->setContentsMargins(10, 8, 10, 8);
        unseenColumn->setSpacing(2);
        unseenColumn->addWidget(line(t[2], StateColor::unverified, true, 10));
        unseenColumn->addWidget(line(t[3], Theme::vantorMuted));
        unseenColumn->addStretch(1);
        row->addWidget(seen, 1);
        row->addWidget(unseen, 1);
        outer->addLayout(row);
        outer->addSpacing(4);
        // The box for what nobody read sits 4 px under the pair and uses a longer dash than the
        // unread half.
        auto* nobody = new seats::Plate({.border = StateColor::unverified, .radius = 6, .dash = {4, 3}});
        auto* column = new QVBoxLayout(nobody);
        column->setContentsMargins(10, 8, 10, 8);
        column->setSpacing(4);
        column->addWidget(line(t[4], Theme::vantorMuted, true, 10));
        column->addWidget(line(t[5], Theme::vantorInk));
        column->addWidget(line(t[6], Theme::vantorMuted));
        outer->addWidget(nobody);
        return;
    }
    // Any other form takes the quiet layout: a filled, outlined plate with texts 0 to 2, the last
    // at 11 points. Its accessible name is built the same way as the void form's.
    auto* quiet = new seats::Plate({.fill = Theme::vantorPanelElevated, .border = Theme::vantorBorder, .radius = 8});
    auto* column = new QVBoxLayout(quiet);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    column->addWidget(line(t[0], Theme::vantorInk, true));
    column->addWidget(line(t[1], Theme::vantorMuted));
    column->addWidget(line(t[2], Theme::vantorMuted, false, 11));
    setAccessibleName(qtext(t[0] + " " + t[1] + " " + t[2]));
    outer->addWidget(quiet);
}

}  // namespace vantorel
