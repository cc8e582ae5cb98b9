/*
 * Rebuilds the crew-draft card of the onboarding flow from the flow model's current draft face on
 * each refresh. Each refresh clears the column, then by the face's kind shows the unreadable card,
 * a needs-company note (with the kept-as note when the file was set aside), or a drafted card. The
 * drafted card holds a headline, a reroll button that calls the model, the counts, the seat grid,
 * any kept-as or failed-roles notes and a footnote. Helpers build the two-column seat grid, the
 * in-card notes and the comma-joined titles of the roles that failed.
 */
#include "vantorel/screens/onboarding/onboarding_crew_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ivukit-ui/crewboard/board/crew_board_parts.h"
#include "ivukit-ui/crewboard/kit/crew_chips.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/crew/preview/veruru_rizu_vized.h"
#include "qevkit/crew/wording/crew_copy.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/onboarding/flow/onboarding_flow_model.h"
#include "vantorel/screens/onboarding/oracle_crew_unreadable_card.h"
#include "vantorel/screens/onboarding/oracle_seat_tile.h"

namespace vantorel {

namespace {

// The seats two to a row, in the crew's order.
QWidget* crewDraftSeatGrid(const qevkit::crew::Crew& crew, const onboardingparts::OnboardingStyle& style,
                           int rightInset) {
    // Seat i goes to row i / 2 and column i % 2: five seats fill rows 0 and 1, and the fifth sits
    // alone at row 2, column 0.
    auto* seats = new QWidget;
    seats->setObjectName("crew-draft-seats");
    auto* grid = new QGridLayout(seats);
    // rightInset leaves room beside a scroll bar; the grid shown in a scroll area gets 4 px, the
    // plain one 0.
    grid->setContentsMargins(0, 0, rightInset, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // Equal stretch keeps both columns the same width; the small minimum lets them narrow
    // together.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(0, 10);
    grid->setColumnMinimumWidth(1, 10);
    for (std::size_t i = 0; i < crew.seats.size(); ++i)
        grid->addWidget(new OracleSeatTile(crew.seats[i], style), static_cast<int>(i / 2), static_cast<int>(i % 2));
    return seats;
}

// A note inside the card: an icon and a sentence on a raised plate, in the
// card's own type sizes.
QWidget* crewDraftNote(const std::string& text, const char* name, const onboardingparts::OnboardingStyle& style) {
    auto* note = new ivukitui::CrewPlate({style.raised, 1, 10, std::nullopt, 0});
    note->setObjectName(name);
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    row->addWidget(new qevkitui::VantorIconView(qevkit::VantorIcon::info, qevkit::IconHue::indigo, 14), 0,
                   Qt::AlignTop);
    row->addWidget(ivukitui::crewText(text, 12, qevkit::FontWeight::regular, style.muted, "crew-draft-note-text", 0),
                   1);
    return note;
}

std::string crewDraftFailedTitles(const qevkit::L10n& l10n, const std::vector<qevkit::crew::CompanyRole>& roles) {
    // Two roles give "first, second"; no roles give an empty string.
    std::string titles;
    for (const auto role : roles) {
        if (!titles.empty()) titles += ", ";
        titles += qevkit::crew::CrewCopy::title(l10n, role);
    }
    return titles;
}

}  // namespace

VeruruRizuVizedCard::VeruruRizuVizedCard(qevkit::onboarding::OnboardingFlowModel& model, QWidget* parent)
    : QWidget(parent), model_(model), column_(new QVBoxLayout(this)) {
    setObjectName("crew-draft-card");
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    // Built once here so the card shows its content as soon as it exists.
    refresh();
}

void VeruruRizuVizedCard::refresh() {
    using namespace onboardingparts;
    using ivukitui::crewText;
    using qevkit::FontWeight;
    using Face = qevkit::crew::VeruruRizuVized::Face;
    using SetAside = qevkit::onboarding::OnboardingFlowModel::CrewSetAside;
    // Drops the widgets of the last refresh so each build starts from an empty column.
    clearLayout(column_);
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    const Face face = model_.crewDraft();
    const SetAside& aside = model_.crewSetAside();
    // Worded once because both the needs-company and the drafted branches may show it.
    const std::string keptAs = l10n.t("qev.crew.meet.keptAs", {{"name", aside.keptAs}});

    switch (face.kind) {
        // An unreadable draft shows only its own card and nothing else.
        case Face::Kind::unreadable: column_->addWidget(new OracleCrewUnreadableCard(model_, style_)); return;
        case Face::Kind::needsCompany:
            column_->addWidget(onboardingNote(
                otext(l10n.t("qev.oracle.draft.needsCompany", {{"scene", l10n.t("qev.onboard.company.title")}})), true,
                "crew-draft-needs-company", qevkit::VantorIcon::oracle));
            // The file was set aside but nothing can be drafted yet: say
            // where it went all the same.
            if (aside.kind == SetAside::Kind::keptAs)
                column_->addWidget(onboardingNote(otext(keptAs), false, "crew-draft-kept-as"));
            return;
        case Face::Kind::drafted: break;
    }

    auto* card = new ivukitui::CrewPlate({style_.card, 1, 14, style_.line, 1});
    card->setObjectName("crew-draft-drafted");
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->setSpacing(12);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new qevkitui::VantorIconView(qevkit::VantorIcon::crew, qevkit::IconHue::cyan, 16));
    // The headline tells a draft read from disk from a freshly made one.
    head->addWidget(crewText(l10n.t(face.fromDisk ? "qev.oracle.draft.saved" : "qev.oracle.draft.fresh"), 13,
                             FontWeight::semibold, qevkit::VantorColor::ink, "crew-draft-headline"));
    head->addSpacing(8);
    head->addStretch(1);
    head->addWidget(ivukitui::crewButton(qevkitui::VantorButtonKind::tinted(qevkit::IconHue::violet),
                                         l10n.t("qev.crew.board.reroll"), qevkit::VantorIcon::reroll,
                                         qevkit::IconHue::violet, "oracle-reroll", [this] { model_.rerollCrew(); }));
    inner->addLayout(head);
    inner->addWidget(crewText(qevkit::crew::VeruruRizuVized::counts(l10n, face.draft.counts), 11, FontWeight::regular,
                              style_.muted, "oracle-counts"));

    const auto& crew = face.draft.crew;
    // Up to kSeatsInFull seats show in full; more go in a fixed-height scroll area whose vertical
    // bar always shows.
    if (crew.seats.size() <= kSeatsInFull) {
        inner->addWidget(crewDraftSeatGrid(crew, style_, 0));
    } else {
        auto* scroll = new QScrollArea;
        scroll->setObjectName("oracle-seats-scroll");
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setFixedHeight(kScrollHeight);
        // A viewport that does not fill its background lets the card's plate show behind the
        // seats.
        scroll->viewport()->setAutoFillBackground(false);
        QWidget* seats = crewDraftSeatGrid(crew, style_, 4);
        scroll->setWidget(seats);
        // The area sets its widget to fill its background; the card shows through.
        seats->setAutoFillBackground(false);
        inner->addWidget(scroll);
    }
    // Notes follow the seats in a fixed order, kept-as before failed roles, and the footnote
    // closes the card, which joins the column last.
    if (aside.kind == SetAside::Kind::keptAs) inner->addWidget(crewDraftNote(keptAs, "crew-draft-kept-as", style_));
    if (!face.draft.failedRoles.empty())
        inner->addWidget(crewDraftNote(
            l10n.t("qev.oracle.draft.failed", {{"titles", crewDraftFailedTitles(l10n, face.draft.failedRoles)}}),
            "crew-draft-failed", style_));
    inner->addWidget(crewText(l10n.t("qev.oracle.draft.savedOnContinue"), 11, FontWeight::regular, style_.muted,
                              "crew-draft-footnote", 0));
    column_->addWidget(card);
}

}  // namespace vantorel
