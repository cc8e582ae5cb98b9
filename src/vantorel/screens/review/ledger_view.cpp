/*
 * Builds a fixed ledger widget from the given entries: a headline, then one card holding a row
 * panel per entry in the order given, with each id appended to ids_ for shownIds. A row shows a
 * dot coloured by standing, the repo, the target when it has one, the sentence, and the age
 * against one shared now. It also offers a run button for never-opened or partly reviewed entries
 * that have a root, and an open toggle when the entry has a review id and the host supplied detail
 * and toggle. The view keeps no open state of its own: isOpen is read once per row here, so a
 * toggle shows only in the next view the host builds.
 */
#include "vantorel/screens/review/ledger_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/review/console_widgets.h"

namespace vantorel {

using qevkit::HonestState;
using qevkit::Theme;
using namespace console;

namespace {

// Both finished-with-findings and partly reviewed map to beacon. The return after the switch
// covers a value outside the four listed kinds.
qevkit::ColorToken standingColor(HonestState::Kind kind) {
    switch (kind) {
        case HonestState::Kind::neverOpened: return Theme::alert;
        case HonestState::Kind::partiallyReviewed: return Theme::beacon;
        case HonestState::Kind::completeWithFindings: return Theme::beacon;
        case HonestState::Kind::completeClean: return Theme::signal;
    }
    return Theme::vantorMuted;
}

}  // namespace

// Delegates with empty Lines; with no detail or toggle, no row gets an open toggle or a detail
// card.
LedgerView::LedgerView(const std::vector<qevkit::LedgerEntry>& entries, const std::string& headline,
                       qevkit::TimePoint now, Run onRun, QWidget* parent)
    : LedgerView(entries, headline, now, std::move(onRun), Lines{}, parent) {}

LedgerView::LedgerView(const std::vector<qevkit::LedgerEntry>& entries, const std::string& headline,
                       qevkit::TimePoint now, Run onRun, Lines lines, QWidget* parent)
    : QWidget(parent) {
    setObjectName("findings-ledger");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* head = new qevkitui::SectionOverline(q(headline));
    head->setObjectName("findings-ledger-headline");
    column->addWidget(head);
    column->addSpacing(6);

    auto* card = new Panel({.fill = Theme::vantorPanelElevated, .radius = 10, .outline = Theme::vantorBorder});
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    // Rows follow the entries' order as passed in; this view does no sorting.
    for (const auto& entry : entries) {
        // Every entry's id is recorded, including entries with no review id, so shownIds matches
        // the rows one for one.
        ids_.push_back(entry.id);
        auto* row = new Panel({.fill = Theme::vantorPanelElevated,
                               .fillOpacity = 0,
                               .bottomLine = Theme::vantorBorder,
                               .bottomLineOpacity = 0.5});
        row->setObjectName("findings-ledger-row");
        // The entryId property lets a row widget be matched back to its entry.
        row->setProperty("entryId", q(entry.id));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(14, 8, 14, 8);
        line->setSpacing(10);
        line->addWidget(new Dot(standingColor(entry.standing), 8), 0, Qt::AlignVCenter);
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(
            text(entry.repo, qevkitui::kitFont(12, qevkit::FontWeight::semibold), Theme::vantorInk, "ledger-repo"));
        // An empty target adds no label, so the repo label is followed directly by the stretch.
        if (!entry.target.empty())
            top->addWidget(
                text(entry.target, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "ledger-target"));
        top->addStretch(1);
        words->addLayout(top);
        words->addWidget(text(entry.sentence, qevkitui::kitFont(11), Theme::vantorMuted, "ledger-sentence", 2));
        line->addLayout(words, 1);
        // The age label appears only for entries with a date, and every row is measured against
        // the same now passed in.
        if (entry.date)
            line->addWidget(text(Theme::relative(*entry.date, now), qevkitui::kitFont(Theme::monoSmall),
                                 Theme::vantorMuted, "ledger-age"),
                            0, Qt::AlignVCenter);
        // A never-opened entry runs with scope "last-work" and a partly reviewed one with
        // "last-commit". The two complete standings get no run button, and neither does an entry
        // with an empty root.
        const bool never = entry.standing == HonestState::Kind::neverOpened;
        if ((never || entry.standing == HonestState::Kind::partiallyReviewed) && !entry.root.empty()) {
            const std::string scope = never ? "last-work" : "last-commit";
            line->addWidget(
                labelButton(qevkit::L10n::shared().t(never ? "vl.ledger.runLastWork" : "vl.ledger.runLastCommit"),
                            qevkit::VantorIcon::continue_, qevkit::IconHue::indigo, qevkitui::VantorQuietButtonStyle{},
                            "ledger-run",
                            [onRun, scope, root = entry.root] {
                                if (onRun) onRun(scope, root);
                            }),
                0, Qt::AlignVCenter);
        }
        // opens requires a review id plus both detail and toggle. isOpen is optional: without it
        // every such line is drawn closed.
        const bool opens = entry.reviewID && lines.detail && lines.toggle;
        const bool open = opens && lines.isOpen && lines.isOpen(*entry.reviewID);
        // The glyph tells open from closed. The press only calls the host's toggle with the review
        // id and changes nothing in this view.
        if (opens)
            line->addWidget(textButton(open ? "\u25BE" : "\u25B8", qevkitui::kitFont(12), Theme::vantorMuted,
                                       "ledger-open", [toggle = lines.toggle, id = *entry.reviewID] { toggle(id); }),
                            0, Qt::AlignVCenter);
        rows->addWidget(row);
        if (open) {
            // The holder is added right after its row, so the card sits directly under its line. A
            // detail of null adds nothing, while the line's toggle still shows it as open.
            if (QWidget* detail = lines.detail(*entry.reviewID)) {
                auto* holder = new QWidget;
                holder->setObjectName("ledger-detail");
                auto* inset = new QVBoxLayout(holder);
                inset->setContentsMargins(10, 8, 10, 8);
                inset->addWidget(detail);
                rows->addWidget(holder);
            }
        }
    }
    column->addWidget(card);
}

}  // namespace vantorel
