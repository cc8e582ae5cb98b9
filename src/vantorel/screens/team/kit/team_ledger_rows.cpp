/*
 * Provides widgets for the team ledger. A reading row shows a tone-coloured bar, words, an
 * optional action button and an as-of line. A head row shows a label, an optional state line and
 * the primary button, and a receipt line can be dismissed. TeamReadingRow keeps the last reading
 * and rebuilds its whole content widget whenever setReading receives a different one.
 * TeamLedgerHead keeps one layout and adds, updates or removes its line in place.
 */
#include "vantorel/screens/team/kit/team_ledger_rows.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/team/kit/team_primary_button.h"
#include "vantorel/screens/team/kit/team_widgets.h"

namespace vantorel {

using qevkit::Theme;

namespace {

qevkitui::VantorButton* ledgerQuietButton(const std::string& title, qevkit::VantorIcon icon, const char* name) {
    return teamButton(qevkitui::VantorQuietButtonStyle{}, title, icon, qevkit::IconHue::magenta, name);
}

}  // namespace

TeamReadingRow::TeamReadingRow(TeamReading reading, Perform perform, QWidget* parent)
    : TeamPanel({Theme::vantorPanel, std::nullopt, 6, false}, parent),
      reading_(std::move(reading)),
      perform_(std::move(perform)) {
    setObjectName("team-reading");
    // rebuild adds each new content widget through layout(), so this layout must exist before the
    // first rebuild.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // As tall as its sentence needs at the width given: a cap at the size
    // hint (one line) would cut a sentence that wraps or has two lines.
    rebuild();
}

void TeamReadingRow::setReading(TeamReading reading) {
    // An equal reading keeps the current widgets, so a refresh with unchanged data causes no
    // rebuild.
    if (reading == reading_) return;
    reading_ = std::move(reading);
    rebuild();
}

void TeamReadingRow::rebuild() {
    // The old content is retired first and action_ is cleared, so no pointer to the old button
    // survives the rebuild.
    retireTeamWidget(content_);
    action_ = nullptr;
    // One tone colour paints both the side bar and the overline.
    const qevkit::ColorToken tone = toneColor(reading_.tone);
    content_ = new QWidget(this);
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(12);
    auto* bar = new TeamPanel({tone, std::nullopt, 0, false});
    bar->setObjectName("team-reading-bar");
    bar->setFixedWidth(4);
    row->addWidget(bar);
    auto* words = new QVBoxLayout;
    words->setContentsMargins(0, 10, 0, 10);
    words->setSpacing(4);
    auto* overline = teamText(reading_.overline, Theme::overline, tone, "team-reading-overline", 1);
    overline->setMinimumScale(0.85);
    words->addWidget(overline);
    words->addWidget(teamText(reading_.sentence, Theme::bodyDesktop, Theme::vantorInk, "team-reading-sentence", 0));
    row->addLayout(words, 1);
    // The button appears only when the reading names an action and a perform callback exists.
    if (reading_.action && perform_) {
        const TeamReadingActionFace face = readingActionFace(*reading_.action);
        action_ = ledgerQuietButton(face.title, face.icon, "team-reading-action");
        // The action is copied into the lambda, so a click reports the action of the reading this
        // button was built for. perform_ is checked again at click time.
        const TeamReadingAction action = *reading_.action;
        connect(action_, &QAbstractButton::clicked, this, [this, action] {
            if (perform_) perform_(action);
        });
        row->addWidget(action_, 0, Qt::AlignVCenter);
    }
    if (reading_.asOf)
        row->addWidget(teamText(*reading_.asOf, Theme::monoSmall, Theme::vantorMuted, "team-reading-as-of", 1), 0,
                       Qt::AlignVCenter);
    layout()->addWidget(content_);
    // The spoken name joins overline, sentence and, when present, the as-of line, separated by
    // commas.
    std::string spoken = reading_.overline + ", " + reading_.sentence;
    if (reading_.asOf) spoken += ", " + *reading_.asOf;
    setAccessibleName(qevkitui::qtext(spoken));
}

TeamLedgerHead::TeamLedgerHead(std::string label, std::optional<std::string> line, TeamPrimaryAction primary, bool busy,
                               std::function<void(TeamPrimaryAction)> perform, QWidget* parent)
    : QWidget(parent) {
    setObjectName("team-ledger-head");
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(28, 20, 28, 16);
    row_->setSpacing(8);
    auto* labelText = teamText(label, Theme::overline, Theme::vantorMuted, "team-ledger-label", 1);
    // Fixed horizontally so the label keeps its natural width, leaving the slack to the line or
    // the spacer.
    labelText->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row_->addWidget(labelText);
    // At least 8 points before the button; the rest of the width goes to the
    // line when there is one, else to this space.
    row_->addSpacing(8);
    // The spacer absorbs free width only while there is no line; setLine switches its policy.
    fill_ = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    row_->addItem(fill_);
    button_ = new TeamPrimaryButton(primary, busy, std::move(perform));
    row_->addWidget(button_, 0, Qt::AlignVCenter);
    // The initial line goes through setLine, so construction and later updates share one path.
    setLine(line);
}

void TeamLedgerHead::setLine(const std::optional<std::string>& line) {
    if (!line) {
        if (line_) {
            retireTeamWidget(line_);
            line_ = nullptr;
        }
        // With the line gone the spacer expands again, and invalidate makes the layout recompute
        // with the changed spacer.
        fill_->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
        row_->invalidate();
        return;
    }
    if (!line_) {
        line_ = teamText(*line, Theme::body, Theme::vantorInk, "team-state-line", 2);
        line_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Index 1 puts the line just after the label and ahead of the 8-point spacing, giving the
        // order label, line, spacing, spacer, button. Stretch 1 and a fixed spacer hand the line
        // the spare width.
        row_->insertWidget(1, line_, 1);
        fill_->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        row_->invalidate();
    } else {
        // An existing line only gets new text; its position and the spacer stay as they are.
        line_->setText(qevkitui::qtext(*line));
    }
}

void TeamLedgerHead::setPrimary(TeamPrimaryAction primary, bool busy) { button_->setState(primary, busy); }

TeamReceiptLine::TeamReceiptLine(const std::string& text, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent) {
    setObjectName("team-receipt");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(28, 0, 28, 12);
    row->setSpacing(8);
    auto* mark = new qevkitui::SymbolView("checkmark.circle", qevkit::StateColor::observed, 11);
    mark->setObjectName("team-receipt-mark");
    row->addWidget(mark, 0, Qt::AlignVCenter);
    text_ = teamText(text, Theme::body, Theme::vantorInk, "team-receipt-text", 0);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    dismiss_ = ledgerQuietButton(qevkit::L10n::shared().t("vl.team.dismiss"), qevkit::VantorIcon::dismiss,
                                 "team-receipt-dismiss");
    // The dismiss callback is moved into the lambda and checked on each click, so an empty one
    // makes the button do nothing.
    connect(dismiss_, &QAbstractButton::clicked, this, [dismiss = std::move(dismiss)] {
        if (dismiss) dismiss();
    });
    row->addWidget(dismiss_, 0, Qt::AlignVCenter);
    // The accessible name is the receipt text alone, without the mark or the button.
    setAccessibleName(qevkitui::qtext(text));
}

}  // namespace vantorel
