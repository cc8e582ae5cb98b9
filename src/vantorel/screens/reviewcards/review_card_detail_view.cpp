/*
 * Builds the expanded body of a review card: the full seat-run strip, one box of seat finding
 * cards per seat group, then indented blocks for the panel's other members. The review is swapped
 * for its whole-bodies form before anything is built, so every card below sees the long texts.
 * Each finding card gets a file opener when it names a file, a verdict control backed by
 * AppState's verdict store, the hooks' action row and, when the crew lookup has one, an owner
 * line. File opening goes through the hooks' opener when set, else through AppState.
 */
#include "vantorel/screens/reviewcards/review_card_detail_view.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "ivukit-ui/crewboard/board/crew_owner_line_view.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit/findings/opening/finding_file_gate.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_finding_bodies.h"
#include "qevkit/review/records/qev_review.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/seats/seat_finding_card.h"
#include "vantorel/screens/seats/seat_run_strip.h"
#include "vantorel/services/opening/file_manager_reveal.h"
#include "vantorel/services/reviews/seat_verdict_service.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::kitText;
using qevkitui::qtext;

// Joins route and caveat with " · ": route "a" and caveat "b" give "a · b"; caveat alone gives
// "b"; neither gives no route.
QWidget* findingOwnerLine(const qevkit::CrewOwnerLineFace& owner) {
    // The caveat reads after the route, as the rest of how the finding got there.
    std::optional<std::string> route = owner.route;
    if (owner.caveat) route = route ? *route + " · " + *owner.caveat : *owner.caveat;
    auto* line = new ivukitui::CrewOwnerLineView({owner.owner, std::move(route), owner.refused},
                                                 ivukit::CrewBoardHost::vantorel);
    line->setObjectName("finding-owner");
    return line;
}

ReviewCardDetailView::ReviewCardDetailView(AppState& state, std::shared_ptr<const qevkit::QevReview> review,
                                           const ReviewCardHooks& hooks, QWidget* parent)
    // The findings' long texts, read again once for every card below when
    // the cache left them out.
    : QWidget(parent),
      state_(state),
      review_(qevkit::QevFindingBodies::whole(std::move(review)).review),
      hooks_(hooks) {
    setObjectName("review-card-detail");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(8);
    const auto runs = qevkit::seatRuns(*review_);
    column->addWidget(new SeatRunStrip({runs.begin(), runs.end()}));

    // Asked once per drawing, for the findings that can be shown.
    const auto owners = qevkit::ReviewCardDetail::ownerLines(review_, hooks_.ownerLines);
    // The store's last verdict error is read once and handed to every verdict control below.
    const std::optional<std::string> failure = state_.reviews().qevSeatVerdictError();
    for (const auto& group : qevkit::ReviewCardDetail::seatGroups(review_)) {
        auto* box = new QWidget;
        // One box per seat, named from the seat's member key.
        box->setObjectName(qtext("seat-findings-" + std::string(qevkit::memberKey(group.seat))));
        auto* cards = new QVBoxLayout(box);
        cards->setContentsMargins(0, 0, 0, 0);
        cards->setSpacing(6);
        for (const auto& finding : group.shown) {
            SeatOpenFile openFile;
            // Only findings that name a file get an opener; others pass an empty one.
            if (finding.item->file)
                openFile = [this, item = finding.item](std::function<void(std::optional<std::string>)> answered) {
                    openFindingFile(*item, std::move(answered));
                };
            // The verdict callback holds the AppState and a copy of the finding, not this view.
            AppState* hub = &state_;
            auto verdict = qevkit::SeatVerdictControl::make(
                state_.seatVerdicts().qevVerdict(finding), failure, [hub, finding](qevkit::QevSeatVerdictKind kind) {
                    // The write result is not looked at: a failure is published as the store's error.
                    hub->seatVerdicts().recordQevVerdict(
                        qevkit::ReviewCardDetail::verdict(finding, kind, hub->context().clock->now()));
                });
            // The card's hooks speak of the whole finding; the seat card asks per item.
            SeatCardEnvironment environment;
            // With no row maker in the hooks, the environment keeps no action row.
            if (hooks_.findingActions)
                environment.actionRow = [make = hooks_.findingActions, finding](
                                            const qevkit::QevFindingItem&, const qevkit::QevReview&,
                                            const FindingSendToLane&) { return make(finding); };
            // Owner lines are looked up by finding id; findings without an entry get none.
            if (auto it = owners.find(finding.id()); it != owners.end())
                environment.ownerLine = [face = it->second](const qevkit::SeatFinding&) {
                    return findingOwnerLine(face);
                };
            cards->addWidget(new SeatFindingCard(
                {finding, review_, std::nullopt, std::move(openFile), std::move(verdict)}, environment));
        }
        // The group's extra line, when it has one, sits under its shown cards in muted monospace.
        if (group.moreLine)
            cards->addWidget(
                kitText(*group.moreLine, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "seat-more"));
        column->addWidget(box);
    }
    // Other members' blocks are indented 20 points under the seat boxes.
    for (const qevkit::QevMemberResult* member : qevkit::ReviewCardDetail::otherMembers(*review_)) {
        auto* indent = new QHBoxLayout;
        indent->setContentsMargins(20, 0, 0, 0);
        indent->addWidget(memberBlock(*member));
        column->addLayout(indent);
    }
}

// Lays out one member: a name column 52 wide, then verdict and summary when the member ran, or the
// reason in the alert colour with its tooltip when it did not, then one row per finding line.
QWidget* ReviewCardDetailView::memberBlock(const qevkit::QevMemberResult& member) {
    // The block's texts are worded for the current interface locale.
    const std::string locale(qevkit::rawValue(qevkit::L10n::shared().locale()));
    const auto block = qevkit::ReviewCardDetail::memberBlock(member, locale);
    auto* box = new QWidget;
    box->setObjectName("member-block");
    box->setProperty("member", qtext(member.name));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    auto* name = kitText(block.name, qevkitui::kitFont(Theme::monoSmall), Theme::vantorInk, "member-name");
    name->setFixedWidth(52);
    head->addWidget(name, 0, Qt::AlignTop);
    if (block.ran) {
        head->addWidget(kitText(block.verdict, qevkitui::kitFont(11, qevkit::FontWeight::semibold), Theme::vantorInk,
                                "member-verdict"),
                        0, Qt::AlignTop);
        head->addWidget(
            kitText(block.summary, qevkitui::kitFont(11), qevkit::SystemColor::secondaryLabel, "member-summary", 3), 1);
    } else {
        auto* reason = kitText(block.reason, qevkitui::kitFont(11), Theme::alert, "member-reason", 2);
        reason->setToolTip(qtext(block.reasonTooltip));
        head->addWidget(reason, 1);
    }
    column->addLayout(head);
    for (const auto& line : block.lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        auto* severity =
            kitText(line.severity, qevkitui::kitFont(Theme::monoSmall), line.severityColor, "member-severity");
        // Fixed 36-point severity column so titles line up across rows.
        severity->setFixedWidth(36);
        row->addWidget(severity, 0, Qt::AlignVCenter);
        row->addWidget(kitText(line.title, qevkitui::kitFont(Theme::monoSmall), Theme::vantorInk, "member-finding"));
        if (line.file) {
            auto* file = kitText(*line.file, qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "member-file");
            file->setToolTip(qtext(*line.file));
            row->addWidget(file, 1);
            const qevkit::QevFindingItem* item = line.item;
            // Why the file did not open shows under its line.
            auto* failed = kitText({}, qevkitui::kitFont(11), Theme::beacon, "member-open-failed", 0);
            failed->hide();
            auto* open = new qevkitui::VantorIconButton(
                qtext(qevkit::L10n::shared().t("vl.qev.open")), qevkit::VantorIcon::open, qevkit::IconHue::indigo,
                false, [this, item, failed = QPointer<qevkitui::KitText>(failed)] {
                    // Clears an earlier failure before trying again.
                    if (failed) failed->hide();
                    openFindingFile(*item, [failed](std::optional<std::string> failure) {
                        if (!failed) return;
                        // A success hides the label; a failure shows its words under the row.
                        failed->setText(qtext(failure.value_or("")));
                        failed->setVisible(failure.has_value());
                    });
                });
            open->setObjectName("member-open");
            // Nothing there to show: the button stands off and says why.
            const auto path = qevkit::ReviewCardDetail::findingFilePath(*item, *review_);
            // Checked once at build time: a missing or unresolved path turns the button off with
            // the not-found words, and a file that appears later is only seen after a rebuild.
            if (!path || !QFileInfo::exists(QString::fromStdString(*path))) {
                open->setEnabled(false);
                open->setToolTip(
                    qtext(qevkit::FindingFileGate::words(qevkit::FindingFileGate::Refusal::notFound,
                                                         QGuiApplication::applicationDisplayName().toStdString())));
            }
            row->addWidget(open);
            column->addLayout(row);
            column->addWidget(failed);
            // Skips the trailing stretch, since the file label already takes the spare width.
            continue;
        }
        row->addStretch(1);
        column->addLayout(row);
    }
    return box;
}

// The answer carries failure words or nothing on success; the host's opener, when given, replaces
// AppState's.
void ReviewCardDetailView::openFindingFile(const qevkit::QevFindingItem& item,
                                           std::function<void(std::optional<std::string>)> answered) {
    if (hooks_.openFindingFile)
        hooks_.openFindingFile(item, *review_, std::move(answered));
    else
        state_.openQevFindingFile(item, *review_, std::move(answered));
}

}  // namespace vantorel
