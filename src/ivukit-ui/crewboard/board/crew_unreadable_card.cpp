/*
 * Builds the card shown when the crew file cannot be read: an icon beside a column with the title,
 * the path chip, the reason and the lede, then a row of actions. The reveal and copy buttons call
 * back through the functions passed in. The set-aside button and its confirmation panel act on the
 * model directly. Every layout choice is made once, from the set-aside stage as it stands while
 * the card is built. Nothing here redraws the card when that stage changes, so a new card has to
 * be built to show the change.
 */
#include "ivukit-ui/crewboard/board/crew_unreadable_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ivukit-ui/crewboard/board/crew_board_parts.h"
#include "ivukit-ui/crewboard/kit/crew_chips.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/crew/wording/crew_copy.h"

namespace ivukitui {

CrewUnreadableCard::CrewUnreadableCard(const ivukit::CrewUnreadableFace& card, const ivukit::CrewPalette& palette,
                                       ivukit::CrewBoardModel& model, bool copied, qevkit::CopyPasteboard& pasteboard,
                                       std::function<void()> reveal, std::function<void()> onCopied,
                                       const qevkit::Clock& clock, QWidget* parent)
    : CrewPlate({palette.card, 1, 14, palette.line, 1}, parent) {
    setObjectName("crew-board-unreadable-card");
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    using Stage = ivukit::CrewBoardModel::SetAsideStage;
    // The set-aside button's enabled state, the confirmation panel and the refusal line below are
    // all decided from this stage during construction.
    const Stage& stage = model.setAside();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(16);
    row->addWidget(new qevkitui::VantorIconView(qevkit::VantorIcon::crew, qevkit::IconHue::cyan, 40), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    column->addWidget(
        crewText(card.title, 15, qevkit::FontWeight::semibold, palette.ink, "crew-board-unreadable-title", 0));
    auto* path = new CrewCodeChip(card.path, palette);
    path->setObjectName("crew-board-unreadable-path");
    column->addWidget(path, 0, Qt::AlignLeft);
    column->addWidget(
        crewText(card.reason, 12, qevkit::FontWeight::regular, palette.ink, "crew-board-unreadable-reason", 0));
    column->addWidget(
        crewText(card.lede, 12, qevkit::FontWeight::regular, palette.muted, "crew-board-unreadable-lede", 0));

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addWidget(crewButton(qevkitui::VantorButtonKind::primary(), l10n.t("qev.crew.unreadable.reveal"),
                                  qevkit::VantorIcon::reveal, qevkit::IconHue::violet, "crew-board-unreadable-reveal",
                                  std::move(reveal)));
    // The path is read from the store and captured by value. The copy button therefore writes this
    // full path, not the `card.path` text shown in the chip.
    const std::string fullPath = model.store().path();
    // The label depends on `copied`, which the caller supplies. Pressing the button writes to the
    // pasteboard and then calls `onCopied` if one was given; that call is the only way the caller
    // learns that a copy happened.
    actions->addWidget(crewButton(qevkitui::VantorButtonKind::quiet(),
                                  l10n.t(copied ? "qev.crew.unreadable.copied" : "qev.crew.unreadable.copyPath"),
                                  qevkit::VantorIcon::copy, qevkit::IconHue::indigo, "crew-board-unreadable-copy-path",
                                  [&pasteboard, fullPath, onCopied = std::move(onCopied)] {
                                      pasteboard.write(fullPath);
                                      if (onCopied) onCopied();
                                  }));
    auto* setAside =
        crewButton(qevkitui::VantorButtonKind::quiet(), l10n.t("qev.crew.setAside.action"), qevkit::VantorIcon::refresh,
                   qevkit::IconHue::cyan, "crew-board-set-aside", [&model] { model.requestSetAside(); });
    // Disabled while confirming, so a second request can't be made while the confirmation panel is
    // already open.
    setAside->setEnabled(stage.kind != Stage::Kind::confirming);
    actions->addWidget(setAside);
    actions->addStretch(1);
    column->addLayout(actions);

    // The panel exists only in the confirming stage. Confirm and cancel both go straight to the
    // model, and each press leaves it to the model to move the stage on.
    if (stage.kind == Stage::Kind::confirming) {
        auto* panel = new CrewPlate({palette.raised, 1, 10, std::nullopt, 0});
        panel->setObjectName("crew-board-set-aside-panel");
        auto* inner = new QVBoxLayout(panel);
        inner->setContentsMargins(12, 12, 12, 12);
        inner->setSpacing(8);
        inner->addWidget(crewText(l10n.t("qev.crew.setAside.confirmTitle"), 13, qevkit::FontWeight::semibold,
                                  palette.ink, "crew-board-set-aside-title", 0));
        inner->addWidget(crewText(l10n.t("qev.crew.setAside.confirmBody"), 12, qevkit::FontWeight::regular,
                                  palette.muted, "crew-board-set-aside-body", 0));
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addWidget(crewButton(qevkitui::VantorButtonKind::tinted(qevkit::IconHue::cyan),
                                      l10n.t("qev.crew.setAside.confirm"), qevkit::VantorIcon::selected,
                                      qevkit::IconHue::cyan, "crew-board-set-aside-confirm",
                                      [&model, &clock] { model.confirmSetAside(clock.now()); }));
        buttons->addWidget(crewButton(qevkitui::VantorButtonKind::quiet(), l10n.t("qev.crew.setAside.cancel"),
                                      qevkit::VantorIcon::dismiss, qevkit::IconHue::violet,
                                      "crew-board-set-aside-cancel", [&model] { model.cancelSetAside(); }));
        buttons->addStretch(1);
        inner->addLayout(buttons);
        column->addWidget(panel);
    }
    // In the refused stage, a line worded by CrewCopy from the stage's refusal appears under the
    // actions. The other stages shown here get neither this line nor the panel.
    if (stage.kind == Stage::Kind::refused)
        column->addWidget(crewText(qevkit::crew::CrewCopy::setAsideRefusal(l10n, stage.refusal), 12,
                                   qevkit::FontWeight::regular, palette.ink, "crew-board-set-aside-refused", 0));
    // A stretch factor of 1 gives the column all the width left beside the fixed 40-pixel icon.
    row->addLayout(column, 1);
}

}  // namespace ivukitui
