/*
 * Shows the Save button, the merge footnote and three status lines shared by the review-settings
 * panes. All status comes from the ReviewSettingsSession: the block reads it in refresh() and
 * redraws on saveChanged. A click only asks the session to save for this block's pane.
 */
#include "vantorel/screens/reviewpanes/save_block.h"

#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/reviewpanes/pane_parts.h"
#include "vantorel/screens/reviewpanes/review_settings_session.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::localized;

SaveBlock::SaveBlock(ReviewSettingsSession& session, qevkit::ReviewSettingsPane pane, QWidget* parent)
    : QWidget(parent), session_(session) {
    setObjectName("qev-save-block");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    button_ = new qevkitui::VantorButton(qevkitui::VantorPrimaryButtonStyle{});
    const QString title = localized("vl.qev.saveReviewSettingsThisMac");
    button_->setContent(new qevkitui::VantorLabel(title, qevkit::VantorIcon::selected, qevkit::IconHue::violet));
    button_->setAccessibleName(title);
    button_->setObjectName("qev-save-config");
    // save's false return is ignored because the button is already disabled while a Save runs.
    connect(button_, &QAbstractButton::clicked, this, [this, pane] { session_.save(pane); });
    column->addWidget(button_, 0, Qt::AlignLeft);
    column->addWidget(
        panes::footnote(localized("vl.qev.mergeIsControlledDesktopOwned").toStdString(), "qev-save-footnote"));
    progress_ = panes::text("", qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "qev-save-progress");
    note_ = panes::text("", qevkitui::kitFont(Theme::monoSmall), Theme::signal, "qev-save-note", 0);
    error_ = panes::text("", qevkitui::kitFont(Theme::monoSmall), Theme::alert, "qev-save-error", 0);
    column->addWidget(progress_);
    column->addWidget(note_);
    column->addWidget(error_);
    // Connected before the first refresh, so a block built during a Save shows its progress
    // immediately and follows it.
    connect(&session_, &ReviewSettingsSession::saveChanged, this, &SaveBlock::refresh);
    refresh();
}

void SaveBlock::refresh() {
    const bool saving = session_.saving();
    button_->setEnabled(!saving);
    // For example, done 3 and total 7 fill the savingRepos text with 3 and 7. Both start at 0 when
    // a Save begins.
    const auto [done, total] = session_.progress();
    progress_->setText(
        saving ? localized("vl.qev.savingRepos", {{"done", std::to_string(done)}, {"total", std::to_string(total)}})
               : QString());
    progress_->setVisible(saving);
    note_->setText(panes::q(session_.saveNote().value_or("")));
    // The session clears the error when it sets a note and the reverse, so at most one of the two
    // lines shows.
    note_->setVisible(session_.saveNote().has_value());
    error_->setText(panes::q(session_.saveError().value_or("")));
    error_->setVisible(session_.saveError().has_value());
}

}  // namespace vantorel
