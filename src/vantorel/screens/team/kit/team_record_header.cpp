/*
 * Lays out the header as a column: a top row with the title and subtitle beside the lens tabs,
 * then an optional reading widget. The subtitle and reading can be replaced later. The tabs are
 * made once and pass clicks to select.
 */
#include "vantorel/screens/team/kit/team_record_header.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/team/kit/team_lens_tabs.h"
#include "vantorel/screens/team/kit/team_widgets.h"

namespace vantorel {

using qevkit::Theme;

TeamRecordHeader::TeamRecordHeader(const std::string& subtitle, qevkit::TeamPane pane,
                                   std::function<void(qevkit::TeamPane)> select, QWidget* reading, QWidget* parent)
    : TeamPanel({Theme::vantorPanelElevated, std::nullopt, 0, true}, parent) {
    setObjectName("team-record-header");
    const std::string title = qevkit::L10n::shared().t("vl.team.team");
    setAccessibleName(qevkitui::qtext(title));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(28, 20, 28, 16);
    column_->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* words = new QVBoxLayout;
    words->setSpacing(4);
    words->addWidget(qevkitui::kitText(title, qevkitui::kitFont(Theme::display), Theme::vantorInk, "team-title", 1));
    // As many lines as the lens's subtitle needs beside the tabs: at the
    // window's narrowest a long one takes three rather than being cut.
    subtitle_ =
        qevkitui::kitText(subtitle, qevkitui::kitFont(Theme::bodyDesktop), Theme::vantorMuted, "team-subtitle", 0);
    words->addWidget(subtitle_);
    // Stretch 1 gives the words all spare width, while the fixed-size tabs keep theirs.
    top->addLayout(words, 1);
    tabs_ = new TeamLensTabs(pane, std::move(select));
    top->addWidget(tabs_, 0, Qt::AlignVCenter);
    column_->addLayout(top);
    // The first reading goes through setReading, like any later one; because reading_ starts null,
    // a null argument leaves the slot empty.
    setReading(reading);
}

// Only the text changes; the subtitle was made with maxLines 0, so it takes as many lines as it
// needs.
void TeamRecordHeader::setSubtitle(const std::string& subtitle) { subtitle_->setText(qevkitui::qtext(subtitle)); }

void TeamRecordHeader::setReading(QWidget* reading) {
    // Passing the current widget again returns here; without this, retireTeamWidget would delete
    // the widget being installed.
    if (reading_ == reading) return;
    // The old widget leaves the column at once, and its deletion waits for the event loop.
    retireTeamWidget(reading_);
    reading_ = reading;
    // The reading always goes last, below the top row; adding it to the layout reparents it to the
    // header.
    if (reading_) column_->addWidget(reading_);
}

}  // namespace vantorel
