/*
 * Draws the crew board from a `CrewBoardModel`: a bar with the size picker, badge and reroll
 * button, and a board view that rebuilds all of its content from the model's face. Model changes,
 * localisation changes, the setters and child callbacks all go through `requestRebuild`, which
 * folds them into a single `build` on the next event-loop turn. `build` clears the layout, fills a
 * `CrewBoardInput`, asks the model for a face, and lays out the lead row plus a section chosen by
 * the face's kind. The seat choice (`selected_`, `deskSeat_`), `rename_` and `copied_` are kept on
 * the view, so they survive rebuilds.
 */
#include "ivukit-ui/crewboard/board/crew_board_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "ivukit-ui/crewboard/board/crew_board_parts.h"
#include "ivukit-ui/crewboard/board/crew_lead_row.h"
#include "ivukit-ui/crewboard/board/crew_seat_card.h"
#include "ivukit-ui/crewboard/board/crew_unreadable_card.h"
#include "ivukit-ui/crewboard/kit/crew_chips.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_environment.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace ivukitui {

namespace crew = qevkit::crew;
using RKind = crew::CrewStore::Reading::Kind;

std::string CrewSizeOptionWords::shown(crew::CrewSize size, const qevkit::L10n& l10n) {
    // The visible text is the size's seat count, written as a number in the current locale's
    // format.
    return qevkit::L10nFormat::number(crew::seatCount(size), l10n.formatLocale());
}

CrewSizeOption::CrewSizeOption(crew::CrewSize size, bool selected, const ivukit::CrewPalette& palette, QWidget* parent)
    : QAbstractButton(parent), size_(size), selected_(selected), palette_(palette) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    setObjectName(QString("crew-board-size-%1").arg(crew::seatCount(size)));
    setText(QString::fromStdString(CrewSizeOptionWords::shown(size, l10n)));
    // The visible text is the bare number, while assistive tools get the pluralised seats phrase.
    setAccessibleName(QString::fromStdString(l10n.plural("qev.crew.board.seats", crew::seatCount(size))));
    // Checked for assistive tools: the selected size.
    setCheckable(true);
    setChecked(selected);
    setFont(qevkitui::kitFont(12, selected ? qevkit::FontWeight::semibold : qevkit::FontWeight::medium));
    setCursor(Qt::PointingHandCursor);
}

QSize CrewSizeOption::sizeHint() const {
    const QFontMetrics metrics(font());
    // The text gets 20 px of horizontal and 10 px of vertical padding. A label 14 px wide with a
    // 16 px line gives a 34 by 26 button.
    return {metrics.horizontalAdvance(text()) + 20, metrics.height() + 10};
}

void CrewSizeOption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.4);
    // The half-pixel inset centres the 1 px outline on pixels, so its edges are not clipped by the
    // widget rect.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Only the selected option gets a card fill and an outline. The others are plain text on the
    // picker plate.
    if (selected_) {
        QPainterPath shape;
        shape.addRoundedRect(outline, 7, 7);
        painter.fillPath(shape, qevkitui::tokenColor(palette_.card));
        painter.setPen(QPen(qevkitui::tokenColor(palette_.line), 1));
        painter.drawPath(shape);
    }
    painter.setPen(qevkitui::tokenColor(selected_ ? palette_.ink : palette_.muted));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

CrewBar::CrewBar(const ivukit::CrewBoardFace& face, const ivukit::CrewPalette& palette, ivukit::CrewBoardModel& model,
                 QWidget* parent)
    : QWidget(parent) {
    setObjectName("crew-board-bar");
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(new qevkitui::VantorIconView(qevkit::VantorIcon::crew, qevkit::IconHue::cyan, 18));
    title->addWidget(crewText(l10n.t("qev.crew.board.title"), 15, qevkit::FontWeight::semibold, palette.ink,
                              "crew-board-bar-title"));
    row->addLayout(title);

    auto* picker = new CrewPlate({palette.raised, 1, 9, std::nullopt, 0});
    picker->setObjectName("crew-board-size-picker");
    picker->setAccessibleName(QString::fromStdString(l10n.t("qev.crew.board.sizePicker")));
    auto* options = new QHBoxLayout(picker);
    options->setContentsMargins(3, 3, 3, 3);
    options->setSpacing(4);
    const auto& reading = model.reading();
    for (const crew::CrewSize size : crew::kAllCrewSizes) {
        // No option is selected unless the model has read a crew.
        const bool selected = reading.kind == RKind::read && reading.crew.size == size;
        auto* option = new CrewSizeOption(size, selected, palette);
        // All options are disabled together while the model cannot draft.
        option->setEnabled(model.canDraft());
        // The model is captured by reference, so it must outlive these buttons.
        QObject::connect(option, &QAbstractButton::clicked, option, [&model, size] { model.resize(size); });
        options->addWidget(option);
    }
    row->addWidget(picker);

    if (face.badge) {
        auto* badge = new CrewPlate({palette.raised, 1, 8, std::nullopt, 0});
        badge->setObjectName("crew-board-badge");
        auto* inside = new QHBoxLayout(badge);
        inside->setContentsMargins(8, 4, 10, 4);
        inside->setSpacing(4);
        inside->addWidget(new qevkitui::VantorIconView(qevkit::VantorIcon::owner, qevkit::IconHue::cyan, 14));
        inside->addWidget(
            crewText(*face.badge, 12, qevkit::FontWeight::semibold, palette.ink, "crew-board-badge-text"));
        row->addWidget(badge);
    }
    row->addStretch(1);
    auto* reroll =
        crewButton(qevkitui::VantorButtonKind::quiet(), l10n.t("qev.crew.board.reroll"), qevkit::VantorIcon::reroll,
                   qevkit::IconHue::violet, "crew-board-reroll", [&model] { model.reroll(); });
    // Reroll is gated by the same `canDraft` check as the size options.
    reroll->setEnabled(model.canDraft());
    row->addWidget(reroll);
}

CrewBoardView::CrewBoardView(ivukit::CrewBoardModel& model, CrewBoardHosting hosting,
                             qevkit::CopyPasteboard& pasteboard, const qevkit::Clock& clock, QWidget* parent)
    : QWidget(parent), model_(model), hosting_(std::move(hosting)), pasteboard_(pasteboard), clock_(clock) {
    setObjectName("crew-board");
    qevkitui::setVantorAccent(this, ivukit::CrewPalette::of(hosting_.host).accent);
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(16);
    // The token is kept so the destructor can remove this listener.
    token_ = model_.addListener([this](ivukit::CrewBoardModel::Property) { requestRebuild(); });
    QPointer<CrewBoardView> self(this);
    // The QPointer is checked both when the notice arrives and when the queued call runs, so a
    // view destroyed in between is skipped. The rebuild request is also made from the event loop
    // rather than inside the notification.
    l10nToken_ = qevkit::L10n::shared().addListener([self](qevkit::L10n::Property) {
        if (self)
            QMetaObject::invokeMethod(
                self,
                [self] {
                    if (self) self->requestRebuild();
                },
                Qt::QueuedConnection);
    });
    // The first build is synchronous, so the board has content before it is first shown.
    build();
}

CrewBoardView::~CrewBoardView() {
    // Both listeners are removed so that neither can call into a destroyed view.
    model_.removeListener(token_);
    qevkit::L10n::shared().removeListener(l10nToken_);
}

void CrewBoardView::setProjects(std::vector<ivukit::CrewBoardProject> projects) {
    hosting_.projects = std::move(projects);
    requestRebuild();
}

void CrewBoardView::setFleetState(qevkit::HonestState::Kind state) {
    hosting_.fleetState = state;
    requestRebuild();
}

void CrewBoardView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each show reloads the model. The model's listener then asks for a rebuild.
    model_.reload();
}

void CrewBoardView::requestRebuild() {
    // Any number of requests before the next event-loop turn produce a single build.
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        // `pending_` is rechecked because a `build` in between clears it, which turns this timer
        // into a no-op. The view is the timer's context, so the call is dropped if the view is
        // destroyed.
        if (pending_) build();
    });
}

void CrewBoardView::rebuildNow() { build(); }

// Picks, in order: the user's pick if that seat still exists, then the first seat with a desk that
// has findings, then the first seat with a desk, otherwise none. For example, with A without a
// desk, B with a desk and 0 findings, and C with a desk and 2 findings, the result is C; if C had
// 0 findings it would be B.
std::optional<std::string> CrewBoardView::currentSeatOf(const ivukit::CrewBoardFace& face) const {
    const auto seats = face.seats();
    if (selected_)
        for (const auto& seat : seats)
            if (seat.id == *selected_) return seat.id;
    const ivukit::CrewSeatFace* first = nullptr;
    for (const auto& seat : seats) {
        if (!seat.desk) continue;
        if (!first) first = &seat;
        if (seat.desk->findings > 0) return seat.id;
    }
    return first ? std::optional(first->id) : std::nullopt;
}

void CrewBoardView::openFindings() {
    const auto& reading = model_.reading();
    // Findings open only for a read crew that has a current seat.
    if (reading.kind != RKind::read || !current_) return;
    const crew::CrewSeat* seat = reading.crew.seat(*current_);
    // The seat may be missing from the crew, and the host action is optional.
    if (!seat || !hosting_.actions.openFindings) return;
    hosting_.actions.openFindings(*seat);
}

void CrewBoardView::build() {
    // `pending_` is cleared first so a timer that is already queued does not build a second time.
    pending_ = false;
    crewClearLayout(stack_);
    const ivukit::CrewPalette palette = ivukit::CrewPalette::of(hosting_.host);

    ivukit::CrewBoardInput input;
    input.reading = model_.reading();
    input.projects = hosting_.projects;
    input.host = hosting_.host;
    input.persona = hosting_.persona;
    input.storePath = model_.store().path();
    input.home = hosting_.home;
    input.keptAs = model_.keptAsName();
    input.now = clock_.now();
    const ivukit::CrewBoardFace face = model_.face(input);

    stack_->addWidget(new CrewLeadRow(face.lead, palette, hosting_.fleetState));
    // `current_` is set only in the on-duty case, so `openFindings` does nothing for the other
    // kinds.
    current_.reset();
    switch (face.kind) {
        case ivukit::CrewBoardFace::Kind::notDrafted:
            if (face.meet) stack_->addWidget(new CrewMeetHero(*face.meet, palette, hosting_.actions.meetOracle));
            break;
        case ivukit::CrewBoardFace::Kind::unreadable:
            if (face.unreadable) {
                const std::string path = model_.store().path();
                // The store path is copied at build time, and the action is looked up each time it
                // is called.
                auto reveal = [this, path] {
                    if (hosting_.actions.revealInFileManager) hosting_.actions.revealInFileManager(path);
                };
                stack_->addWidget(new CrewUnreadableCard(
                    *face.unreadable, palette, model_, copied_, pasteboard_, std::move(reveal),
                    [this] {
                        // `copied_` stays true across rebuilds and is handed to every later
                        // unreadable card.
                        copied_ = true;
                        requestRebuild();
                    },
                    clock_));
            }
            break;
        case ivukit::CrewBoardFace::Kind::onDuty: {
            stack_->addWidget(new CrewBar(face, palette, model_));
            if (model_.writeRefused()) {
                auto* row = new CrewInfoRow(qevkit::L10n::shared().t("qev.crew.board.writeRefused"), palette);
                row->setObjectName("crew-board-write-refused");
                stack_->addWidget(row);
            }
            if (!model_.canDraft()) {
                auto* row = new CrewInfoRow(qevkit::L10n::shared().t("qev.crew.board.needsProfile"), palette);
                row->setObjectName("crew-board-needs-profile");
                stack_->addWidget(row);
            }
            current_ = currentSeatOf(face);
            // When the desk moves to another seat, or to none, `rename_` is reset so state kept
            // for one seat is not carried to another.
            if (!current_ || *current_ != deskSeat_) {
                deskSeat_ = current_.value_or("");
                rename_ = {};
            }
            auto* row = new QHBoxLayout;
            row->setSpacing(16);
            row->addWidget(new CrewDepartmentsGrid(face, palette, current_,
                                                   [this](const std::string& id) {
                                                       // A click stores the user's pick, which
                                                       // `currentSeatOf` prefers on every later build.
                                                       selected_ = id;
                                                       requestRebuild();
                                                   }),
                           1, Qt::AlignTop);
            if (current_) {
                const auto seats = face.seats();
                const auto seat = std::ranges::find_if(seats, [&](const auto& s) { return s.id == *current_; });
                const auto desk = face.desks.find(*current_);
                // The desk is shown only when both the seat and its desk entry are found.
                if (seat != seats.end() && desk != face.desks.end()) {
                    auto* deskView = new CrewSeatDesk(
                        *seat, desk->second, palette, model_, [this] { openFindings(); }, rename_,
                        [this] { requestRebuild(); });
                    // The desk keeps a fixed width, and the grid takes the remaining width through
                    // its stretch of 1.
                    deskView->setFixedWidth(360);
                    row->addWidget(deskView, 0, Qt::AlignTop);
                }
            }
            stack_->addLayout(row);
            break;
        }
    }
    // The trailing stretch keeps the sections packed at the top of the board.
    stack_->addStretch(1);
}

}  // namespace ivukitui
