#include "vantorel/screens/onboarding/onboarding_crew_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/crew/wording/crew_copy.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/onboarding/flow/onboarding_flow_model.h"
#include "vantorel/screens/onboarding/onboarding_parts.h"

namespace vantorel {

OnboardingCrewCard::OnboardingCrewCard(qevkit::onboarding::OnboardingFlowModel& model, QWidget* parent)
    : QWidget(parent), model_(model), column_(new QVBoxLayout(this)) {
    setObjectName("crew-draft-card");
    column_->setContentsMargins(16, 14, 16, 14);
    column_->setSpacing(8);
    refresh();
}

void OnboardingCrewCard::refresh() {
    using namespace onboardingparts;
    clearLayout(column_);
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    using Face = qevkit::crew::VeruruRizuVized::Face;
    using SetAside = qevkit::onboarding::OnboardingFlowModel::CrewSetAside;
    const Face face = model_.crewDraft();
    const SetAside& aside = model_.crewSetAside();
    if (aside.kind == SetAside::Kind::keptAs)
        column_->addWidget(onboardingNote(otext(l10n.t("qev.oracle.draft.keptAs", {{"name", aside.keptAs}})), false,
                                          "crew-draft-kept-as"));
    if (aside.kind == SetAside::Kind::refused)
        column_->addWidget(onboardingNote(otext(qevkit::crew::CrewCopy::setAsideRefusal(l10n, aside.refusal)), true,
                                          "crew-draft-refused"));
    switch (face.kind) {
        case Face::Kind::needsCompany:
            column_->addWidget(
                onboardingNote(okey("qev.oracle.draft.needsCompany"), false, "crew-draft-needs-company"));
            return;
        case Face::Kind::unreadable: {
            const std::string why = qevkit::crew::CrewCopy::unreadable(l10n, face.reason);
            column_->addWidget(onboardingNote(otext(l10n.t("qev.oracle.draft.unreadable", {{"why", why}})), true,
                                              "crew-draft-unreadable"));
            if (aside.kind == SetAside::Kind::confirming) {
                column_->addWidget(
                    onboardingText(okey("qev.oracle.draft.setAsideConfirm"), 12, false, qevkit::VantorColor::ink));
                auto* row = new QHBoxLayout;
                auto* yes =
                    new qevkitui::VantorButton(qevkitui::vantorDestructive(), okey("qev.oracle.draft.setAsideYes"));
                yes->setObjectName("crew-draft-set-aside-confirm");
                QObject::connect(yes, &QAbstractButton::clicked, this,
                                 [this] { model_.confirmCrewSetAside(std::chrono::system_clock::now()); });
                auto* no = new qevkitui::VantorButton(qevkitui::vantorQuiet(), okey("qev.oracle.draft.setAsideNo"));
                no->setObjectName("crew-draft-set-aside-cancel");
                QObject::connect(no, &QAbstractButton::clicked, this, [this] { model_.cancelCrewSetAside(); });
                row->addWidget(yes);
                row->addWidget(no);
                row->addStretch(1);
                column_->addLayout(row);
            } else {
                auto* ask = new qevkitui::VantorButton(qevkitui::vantorTinted(qevkit::IconHue::cyan),
                                                       okey("qev.oracle.draft.setAside"));
                ask->setObjectName("crew-draft-set-aside");
                QObject::connect(ask, &QAbstractButton::clicked, this, [this] { model_.requestCrewSetAside(); });
                column_->addWidget(ask, 0, Qt::AlignLeft);
            }
            return;
        }
        case Face::Kind::drafted: break;
    }
    const auto& crew = face.draft.crew;
    column_->addWidget(onboardingText(
        face.fromDisk ? okey("qev.oracle.draft.fromDisk")
                      : otext(l10n.t("qev.oracle.draft.drafted", {{"count", std::to_string(crew.seats.size())}})),
        12, true, qevkit::VantorColor::ink, "crew-draft-headline"));
    auto* seats = new QWidget;
    seats->setObjectName("crew-draft-seats");
    auto* list = new QVBoxLayout(seats);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(2);
    for (const auto& seat : crew.seats)
        list->addWidget(onboardingText(otext(seat.displayName + " \u2014 " + qevkit::crew::CrewCopy::title(l10n, seat)),
                                       12, false, qevkit::VantorColor::muted));
    column_->addWidget(seats);
    auto* reroll =
        new qevkitui::VantorButton(qevkitui::vantorTinted(qevkit::IconHue::cyan), okey("qev.oracle.draft.reroll"));
    reroll->setObjectName("crew-draft-reroll");
    QObject::connect(reroll, &QAbstractButton::clicked, this, [this] { model_.rerollCrew(); });
    column_->addWidget(reroll, 0, Qt::AlignLeft);
}

}  // namespace vantorel
