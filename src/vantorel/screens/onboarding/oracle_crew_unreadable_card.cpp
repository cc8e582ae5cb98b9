/*
 * Builds the card shown when the crew file cannot be read, from the model's set-aside state read
 * once at construction. In the confirming state it shows a box with confirm and cancel buttons.
 * Otherwise it shows a button that asks to set the file aside, and a refused state adds the
 * refusal wording under that button. The buttons only call the model, so what the card shows
 * changes only when it is built again.
 */
#include "vantorel/screens/onboarding/oracle_crew_unreadable_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ivukit-ui/crewboard/board/crew_board_parts.h"
#include "ivukit-ui/crewboard/kit/crew_chips.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/crew/wording/crew_copy.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/onboarding/flow/onboarding_flow_model.h"

namespace vantorel {

OracleCrewUnreadableCard::OracleCrewUnreadableCard(qevkit::onboarding::OnboardingFlowModel& model,
                                                   const onboardingparts::OnboardingStyle& style, QWidget* parent)
    : CrewPlate({style.card, 1, 14, style.line, 1}, parent) {
    setObjectName("crew-draft-unreadable");
    using ivukitui::crewButton;
    using ivukitui::crewText;
    using qevkit::FontWeight;
    using qevkit::IconHue;
    using qevkit::VantorIcon;
    using SetAside = qevkit::onboarding::OnboardingFlowModel::CrewSetAside;
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    // The state is held by reference but read only during this constructor.
    const SetAside& aside = model.crewSetAside();
    const qevkit::ColorToken ink = qevkit::VantorColor::ink;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new qevkitui::VantorIconView(VantorIcon::info, IconHue::cyan, 16));
    head->addWidget(
        crewText(l10n.t("qev.crew.unreadable.title"), 13, FontWeight::semibold, ink, "crew-draft-unreadable-title", 0),
        1);
    column->addLayout(head);
    column->addWidget(crewText(l10n.t("qev.crew.unreadable.lede"), 12, FontWeight::regular, style.muted,
                               "crew-draft-unreadable-lede", 0));

    // While confirming, the box replaces the request button, so the user confirms or cancels
    // before the request can be made again.
    if (aside.kind == SetAside::Kind::confirming) {
        auto* box = new ivukitui::CrewPlate({style.raised, 1, 10, std::nullopt, 0});
        box->setObjectName("crew-draft-set-aside-box");
        auto* inner = new QVBoxLayout(box);
        inner->setContentsMargins(12, 12, 12, 12);
        inner->setSpacing(8);
        inner->addWidget(crewText(l10n.t("qev.crew.setAside.confirmTitle"), 13, FontWeight::semibold, ink,
                                  "crew-draft-set-aside-title", 0));
        inner->addWidget(crewText(l10n.t("qev.crew.setAside.confirmBody"), 12, FontWeight::regular, style.muted,
                                  "crew-draft-set-aside-body", 0));
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addWidget(crewButton(qevkitui::VantorButtonKind::tinted(IconHue::cyan),
                                      l10n.t("qev.crew.setAside.confirm"), VantorIcon::selected, IconHue::cyan,
                                      "crew-draft-set-aside-confirm", [&model] {
                                          // confirmCrewSetAside gets the host clock's time when
                                          // the host has a clock, and the system clock's time
                                          // otherwise.
                                          const auto& clock = model.host().clock;
                                          model.confirmCrewSetAside(clock ? clock->now() : qevkit::SystemClock().now());
                                      }));
        buttons->addWidget(crewButton(qevkitui::VantorButtonKind::quiet(), l10n.t("qev.crew.setAside.cancel"),
                                      VantorIcon::dismiss, IconHue::violet, "crew-draft-set-aside-cancel",
                                      [&model] { model.cancelCrewSetAside(); }));
        buttons->addStretch(1);
        inner->addLayout(buttons);
        column->addWidget(box);
    } else {
        column->addWidget(
            crewButton(qevkitui::VantorButtonKind::quiet(), l10n.t("qev.crew.setAside.action"), VantorIcon::refresh,
                       IconHue::cyan, "crew-draft-set-aside", [&model] { model.requestCrewSetAside(); }),
            0, Qt::AlignLeft);
    }
    // A refused set-aside is not the confirming state, so its wording sits under the request
    // button and the user can ask again.
    if (aside.kind == SetAside::Kind::refused)
        column->addWidget(crewText(qevkit::crew::CrewCopy::setAsideRefusal(l10n, aside.refusal), 12,
                                   FontWeight::regular, qevkit::StateColor::blocked, "crew-draft-refused", 0));
}

}  // namespace vantorel
