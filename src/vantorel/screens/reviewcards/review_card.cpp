/*
 * Builds one review card from a copied record: the constructor computes a ReviewCardFace at the
 * clock's current time, then lays out the head (chevrons, title, project link, origin, age,
 * badges), the notes that apply, a divider and the action row. Clicking the head flips
 * `expanded_`; syncExpanded then builds a fresh ReviewCardDetailView at `detailIndex_` or deletes
 * the current one. Every button and menu item goes through perform, which prefers a hook in
 * `hooks_` and falls back to AppState, the file manager or the Qt clipboard. paintEvent draws the
 * panel and its shadow; resizeEvent keeps the severity border over the panel's left edge.
 */
#include "vantorel/screens/reviewcards/review_card.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/copied_mark.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_attribution_claims.h"
#include "qevkit/review/records/qev_finding_bodies.h"
#include "qevkit/review/seats/seat_run.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/reviewcards/card_parts.h"
#include "vantorel/screens/reviewcards/review_card_detail_view.h"
#include "vantorel/screens/seats/finding_badges_view.h"
#include "vantorel/screens/seats/seat_run_strip.h"
#include "vantorel/services/opening/file_manager_reveal.h"

namespace vantorel {

using qevkit::ReviewCardAction;
using qevkit::Theme;

namespace {

// `kRadius` rounds both the panel path and the border's leading corners; `kBorder` is the border
// strip's width and also pushes the column's left margin past it.
constexpr double kRadius = 14;
constexpr int kBorder = 4;

// The head: one clickable area over the chevron, title, origin and badges.
// Its children draw themselves; the project link inside takes its own clicks.
class CardHead : public QAbstractButton {
public:
    CardHead() {
        setObjectName("review-card-head");
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // QAbstractButton gives no size of its own, so each hint asks the head's layout; with no
    // layout they answer an empty size and -1, meaning no height-for-width.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    int heightForWidth(int w) const override { return layout() ? layout()->totalHeightForWidth(w) : -1; }

protected:
    // Draws nothing, so only the head's child widgets show, over the card's own panel.
    void paintEvent(QPaintEvent*) override {}
};

// A quiet button whose label pairs the title with an indigo icon; the title is also its accessible
// name, and `name` becomes the object name listed in the card's header.
qevkitui::VantorButton* rowButton(const std::string& title, qevkit::VantorIcon icon, const char* name) {
    auto* button = new qevkitui::VantorButton(qevkitui::VantorQuietButtonStyle{});
    button->setContent(new qevkitui::VantorLabel(cards::qtext(title), icon, qevkit::IconHue::indigo));
    button->setAccessibleName(cards::qtext(title));
    button->setObjectName(name);
    return button;
}

}  // namespace

QevReviewCard::QevReviewCard(AppState& state, const qevkit::QevReview& review, ReviewCardHooks hooks, QWidget* parent)
    : QWidget(parent),
      state_(state),
      review_(std::make_shared<const qevkit::QevReview>(review)),
      hooks_(std::move(hooks)) {
    // The root cache lives only for this constructor and serves the attribution claim; the face is
    // fixed at this moment, so age and staleness are as of construction.
    qevkit::QevService::CanonicalRootCache roots(state_.context().paths.home);
    face_ = qevkit::ReviewCardFace::make(*review_, state_.context().clock->now(),
                                         qevkit::QevService::attributionClaim(*review_, roots),
                                         state_.context().paths.home);
    // Only the flag is set here; syncExpanded at the end of the constructor builds the detail when
    // a card starts expanded.
    expanded_ = qevkit::ReviewCardRules::startsExpanded(*review_);
    setObjectName("qev-review-card");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setProperty("reviewId", cards::qtext(review_->id));
    setAccessibleName(cards::qtext(face_.spokenLabel));

    // The severity border runs down the card's left edge, rounded with it.
    auto* border = new SeverityBorder(face_.severity.text,
                                      face_.severity.measured ? std::nullopt : std::optional(Theme::beacon), this);
    // A measured severity passes no colour, leaving the border to its own; an unmeasured one
    // forces beacon. The leading radius matches the panel's corners.
    border->setLeadingRadius(kRadius);
    border_ = border;

    column_ = new QVBoxLayout(this);
    // Left margin is kBorder plus 14, so 18: content starts clear of the severity strip.
    column_->setContentsMargins(kBorder + 14, 12, 14, 10);
    column_->setSpacing(8);

    // The head.
    auto* head = new CardHead;
    head_ = head;
    auto* headLine = new QHBoxLayout(head);
    headLine->setContentsMargins(0, 0, 0, 0);
    headLine->setSpacing(6);
    // Both chevrons live in one slot, right first and down second; syncExpanded finds them by that
    // order, so adding them in another order swaps the arrows.
    auto* chevronSlot = new QWidget;
    chevronSlot->setObjectName("review-card-chevron");
    chevronSlot->setFixedWidth(12);
    auto* chevronLine = new QVBoxLayout(chevronSlot);
    chevronLine->setContentsMargins(0, 2, 0, 0);
    chevronLine->addWidget(new qevkitui::SymbolView("chevron.right", Theme::vantorMuted, 12));
    chevronLine->addWidget(new qevkitui::SymbolView("chevron.down", Theme::vantorMuted, 12));
    chevronLine->addStretch(1);
    chevron_ = chevronSlot;
    headLine->addWidget(chevronSlot, 0, Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    titleLine->addWidget(new qevkitui::SymbolView(cards::qtext(face_.severitySymbol), face_.headColor, 14), 0,
                         Qt::AlignTop);
    // Two lines while collapsed; syncExpanded raises the cap to four when the card opens.
    title_ = cards::kitText(face_.title, qevkitui::kitFont(Theme::label), Theme::vantorInk, "review-card-title", 2);
    titleLine->addWidget(title_, 1);
    lines->addLayout(titleLine);
    auto* origin = new QHBoxLayout;
    origin->setSpacing(4);
    auto* project = new QPushButton(cards::qtext(face_.projectName));
    project->setObjectName("review-card-project");
    project->setFlat(true);
    project->setCursor(Qt::PointingHandCursor);
    QFont linkFont = qevkitui::kitFont(Theme::monoSmall);
    linkFont.setUnderline(true);
    project->setFont(linkFont);
    // The stylesheet holds a resolved colour, so it is rewritten whenever the appearance changes
    // to keep the link in the current signal colour.
    cards::followAppearance(project, [project] {
        project->setStyleSheet(QString("QPushButton { border: none; padding: 0; color: %1; }")
                                   .arg(qevkitui::tokenColor(Theme::signal).name()));
    });
    project->setToolTip(cards::qtext(face_.filterTooltip));
    // Takes the first menu item's title, so the face's menu must not be empty.
    project->setAccessibleName(cards::qtext(face_.menu.front().title));
    connect(project, &QPushButton::clicked, this, [this] { perform(ReviewCardAction::filterProject); });
    origin->addWidget(project);
    origin->addWidget(cards::kitText(face_.origin, qevkitui::kitFont(Theme::monoSmall),
                                     qevkit::SystemColor::secondaryLabel, "review-card-origin"));
    origin->addStretch(1);
    // The age indicator gets the same construction-time now as the face.
    origin->addWidget(new AgeIndicator(review_->createdAt, face_.stale, state_.context().clock->now()));
    lines->addLayout(origin);
    headLine->addLayout(lines, 1);
    headLine->addSpacing(4);

    auto* badges = new QWidget;
    badges->setObjectName("review-card-badges");
    auto* badgeLines = new QVBoxLayout(badges);
    badgeLines->setContentsMargins(0, 0, 0, 0);
    badgeLines->setSpacing(4);
    auto* first = new QHBoxLayout;
    first->setSpacing(4);
    first->addStretch(1);
    // A record with no lifecycle shows as created.
    first->addWidget(makeLifecycleBadge(review_->lifecycle.value_or(qevkit::FindingLifecycle::created)), 0,
                     Qt::AlignVCenter);
    if (face_.domain) first->addWidget(makeDomainBadge(*face_.domain), 0, Qt::AlignVCenter);
    auto* severity = new qevkitui::Badge(cards::qtext(face_.severity.text), face_.headColor);
    severity->setObjectName("review-card-severity");
    first->addWidget(severity);
    badgeLines->addLayout(first);
    // A second badge row only when the face has extra badges; each is named from its text, so a
    // badge "x" becomes "review-card-badge-x".
    if (!face_.badges.empty()) {
        auto* second = new QHBoxLayout;
        second->setSpacing(4);
        second->addStretch(1);
        for (const auto& badge : face_.badges) {
            auto* b = new qevkitui::Badge(cards::qtext(badge.text), badge.color);
            b->setObjectName(cards::qtext("review-card-badge-" + badge.text));
            second->addWidget(b);
        }
        badgeLines->addLayout(second);
    }
    headLine->addWidget(badges, 0, Qt::AlignTop);
    head->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built afresh on every right click and deleted when it closes, so the run gate is
    // read for each opening.
    connect(head, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = buildMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(head_->mapToGlobal(at));
    });
    connect(head, &QAbstractButton::clicked, this, [this] { setExpanded(!expanded_); });
    column_->addWidget(head);

    // The notes that apply.
    const QFont noteFont = qevkitui::kitFont(11, qevkit::FontWeight::medium);
    // Absent notes add nothing; the calls below fix the notes' top-to-bottom order.
    auto note = [&](const std::optional<std::string>& value, qevkit::ColorToken color, const char* name, int lines) {
        if (!value) return;
        auto* label = cards::kitText(*value, noteFont, color, name, lines);
        column_->addWidget(label);
    };
    note(face_.seedNote, Theme::beacon, "qev-seed-honesty", 2);
    note(face_.panelNote, Theme::alert, "qev-panel-incomplete", 2);
    note(face_.attributionNote, Theme::beacon, "qev-attribution-claim", 3);
    note(face_.partialNote, Theme::alert, "qev-partial-target", 2);
    // The detail is inserted at this index, after the notes and before the divider: with head and
    // two notes, the count is 3.
    detailIndex_ = column_->count();

    auto* divider = new cards::Rule(Theme::vantorBorder, 0.4);
    divider->setObjectName("review-card-divider");
    column_->addWidget(divider);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    const auto runs = qevkit::seatRuns(*review_);
    // The compact run strip shows only while collapsed; the detail carries the full strip.
    mini_ = new SeatRunMini({runs.begin(), runs.end()});
    actions->addWidget(mini_);
    actions->addStretch(1);
    actions->addSpacing(4);
    // Buttons follow the face's action row in order; a skipped copy-all leaves `copyAll_` null,
    // which perform checks before marking.
    for (const auto& item : face_.actionRow) {
        qevkitui::VantorButton* button = nullptr;
        switch (item.action) {
            case ReviewCardAction::acknowledge:
                button = rowButton(item.title, qevkit::VantorIcon::selected, "review-card-ack");
                break;
            case ReviewCardAction::copyAllFindings:
                // Left out until something can word the findings for an agent.
                if (!hooks_.allFindingsText) continue;
                button = rowButton(item.title, qevkit::VantorIcon::copy, "review-card-copy-all");
                button->setToolTip(cards::qtext(qevkit::L10n::shared().t("qev.copy.allFindingsHelp")));
                copyAll_ = button;
                break;
            // Every other action gets the open icon and the object name "review-card-open".
            default: button = rowButton(item.title, qevkit::VantorIcon::open, "review-card-open"); break;
        }
        connect(button, &QAbstractButton::clicked, this, [this, action = item.action] { perform(action); });
        actions->addWidget(button);
    }
    column_->addLayout(actions);
    // No animation on first build; this also sets chevrons, title lines and head labels for the
    // starting state.
    syncExpanded(false);
}

QevReviewCard::~QevReviewCard() = default;

// Unchanged state returns at once, so no detail is rebuilt; otherwise it animates unless the
// appearance asks for reduced motion.
void QevReviewCard::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    syncExpanded(!qevkitui::ActiveAppearance::shared().reduceMotion());
}

void QevReviewCard::syncExpanded(bool animate) {
    // Relies on the two chevrons added in the constructor: index 0 is right, 1 is down.
    const auto chevrons = chevron_->findChildren<qevkitui::SymbolView*>();
    chevrons[0]->setVisible(!expanded_);
    chevrons[1]->setVisible(expanded_);
    title_->setMaxLines(expanded_ ? 4 : 2);
    head_->setAccessibleName(cards::qtext(face_.headLabel(expanded_)));
    head_->setAccessibleDescription(cards::qtext(face_.headHint(expanded_)));
    head_->setToolTip(cards::qtext(face_.headHint(expanded_)));
    mini_->setVisible(!expanded_);
    if (!expanded_) {
        // The detail is hidden now and destroyed on the event loop; clearing the pointer lets the
        // next expand build a new one.
        if (detail_) {
            detail_->hide();
            detail_->deleteLater();
            detail_ = nullptr;
        }
        return;
    }
    // Built anew on each expand, so it reads verdicts and the record's long texts at that time.
    detail_ = new ReviewCardDetailView(state_, review_, hooks_);
    column_->insertWidget(detailIndex_, detail_);
    if (!animate) return;
    // Opens downwards over 0.15 s; the layout takes over at the end.
    auto* grow = new QPropertyAnimation(detail_, "maximumHeight", detail_);
    grow->setDuration(150);
    grow->setEasingCurve(QEasingCurve::InOutQuad);
    grow->setStartValue(0);
    grow->setEndValue(detail_->sizeHint().height());
    // Lifts the height cap at the end so later growth of the detail is not clipped at its first
    // size hint.
    connect(grow, &QPropertyAnimation::finished, detail_, [d = detail_] { d->setMaximumHeight(QWIDGETSIZE_MAX); });
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

QMenu* QevReviewCard::buildMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName("review-card-menu");
    // `i` counts only menu entries, so the separators do not shift the "review-card-menu-<n>"
    // names.
    for (std::size_t i = 0; i < face_.menu.size(); ++i) {
        const auto& item = face_.menu[i];
        // Run and reveal-folder form one group, between filter and the record.
        if (item.action == ReviewCardAction::runLastWork || item.action == ReviewCardAction::revealRecord)
            menu->addSeparator();
        QAction* action = menu->addAction(cards::qtext(item.title));
        action->setObjectName(QString("review-card-menu-%1").arg(i));
        // The action's number is stored so aboutToShow can find the run items again.
        action->setData(static_cast<int>(item.action));
        connect(action, &QAction::triggered, this, [this, a = item.action] { perform(a); });
    }
    // The run items follow the one rule of every run button, read as the
    // menu opens: off, with the reason as their help, when no run can start.
    menu->setToolTipsVisible(true);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        const auto gate = state_.reviewRunGate();
        for (QAction* action : menu->actions()) {
            const auto kind = static_cast<ReviewCardAction>(action->data().toInt());
            // Separators carry no data, and an empty value reads as 0, which would cast to some
            // action, so they are skipped first.
            if (action->isSeparator() ||
                (kind != ReviewCardAction::runLastWork && kind != ReviewCardAction::runLastCommit))
                continue;
            // Both run items take the one gate read at this opening; other items are left as they
            // are.
            action->setEnabled(gate.enabled());
            action->setToolTip(gate.reason ? cards::qtext(*gate.reason) : QString());
        }
    });
    return menu;
}

// Each case checks what it needs and does nothing when it is missing; nothing is reported back.
void QevReviewCard::perform(ReviewCardAction action) {
    switch (action) {
        case ReviewCardAction::filterProject:
            // Passes the project root to the host; with no hook the filter does nothing.
            if (hooks_.onFilterProject) hooks_.onFilterProject(face_.projectRoot);
            break;
        case ReviewCardAction::runLastWork:
        case ReviewCardAction::runLastCommit:
            // The run reports its own outcome in the run status; the card does not wait.
            if (!face_.projectRoot.empty())
                state_.runQevReview(action == ReviewCardAction::runLastWork ? "last-work" : "last-commit",
                                    face_.projectRoot);
            break;
        // Skipped for a record with no project root.
        case ReviewCardAction::revealProjectFolder:
            if (!face_.projectRoot.empty()) reveal(face_.projectRoot);
            break;
        // The record path is revealed with no check; on the fallback path an empty path returns
        // before any call.
        case ReviewCardAction::revealRecord: reveal(review_->path); break;
        case ReviewCardAction::acknowledge:
            // Only an unread card is acknowledged, as a one-id list.
            if (face_.unread) state_.ackQev({review_->id});
            break;
        case ReviewCardAction::copyAllFindings: {
            if (!hooks_.allFindingsText) break;
            // The findings' long texts, read again when the cache left them
            // out; a record changed since gives what the card holds.
            const std::string all = hooks_.allFindingsText(*qevkit::QevFindingBodies::whole(review_).review);
            // The copy hook wins, and appReviewCardHooks fills it by default; only without it does
            // Qt's clipboard take the text.
            if (hooks_.copyText)
                hooks_.copyText(all);
            else
                QApplication::clipboard()->setText(cards::qtext(all));
            // The kit's mark, as a finding's own copy shows it.
            if (copyAll_) qevkitui::markCopied(*copyAll_, qevkit::IconHue::indigo);
            break;
        }
    }
}

// A host's reveal hook replaces the desktop file manager entirely.
void QevReviewCard::reveal(const std::string& path) {
    if (hooks_.reveal)
        hooks_.reveal(path);
    else
        revealInFileManager(path);
}

// The strip spans the panel's height: for a card 100 high it runs from y 1 for 96, ending where
// the panel path ends at 97; the max keeps tiny heights from going negative.
void QevReviewCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Over the panel painted below: inside its one-point margin, above its shadow.
    border_->setGeometry(1, 1, kBorder, std::max(0, height() - 4));
}

void QevReviewCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One point in on every side, and three at the bottom so the shadow shifted down two still
    // fits.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -3);
    QPainterPath shape;
    shape.addRoundedRect(area, kRadius, kRadius);
    // A soft shadow two points down, then the raised panel over it.
    p.fillPath(shape.translated(0, 2), qevkitui::tokenColor(Theme::cardShadow, 0.12));
    p.fillPath(shape, qevkitui::tokenColor(Theme::vantorPanelElevated));
    // A stale card gets a faint alert-coloured outline; others use the border token at 0.7.
    if (face_.stale) {
        p.setPen(QPen(qevkitui::tokenColor(Theme::alert, 0.35), 1));
        p.drawPath(shape);
    } else {
        p.setPen(QPen(qevkitui::tokenColor(Theme::vantorBorder, 0.7), 1));
        p.drawPath(shape);
    }
}

}  // namespace vantorel
