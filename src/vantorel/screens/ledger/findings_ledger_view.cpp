/*
 * Builds the findings ledger page: a head row whose one primary button is chosen by
 * LedgerViewModel, an optional card for the worst unjudged finding, and a QListView over
 * LedgerIndexModel whose lines open in place. Opening a line records its id in state_.open and
 * puts a block widget (a LineHead, the record panel and the caller's detail) into the list as an
 * index widget; closing removes that widget. The list has no scroll bars of its own up to a height
 * cap: refreshIndex and fitIndexHeight size it to the sum of its rows. The event filter handles
 * two jobs: key presses on the list, and layout requests that queue a re-measure.
 */
#include "vantorel/screens/ledger/findings_ledger_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/ledger/ledger_view_model.h"
#include "qevkit/review/seatviews/seat_finding_copy.h"
#include "vantorel/screens/ledger/ledger_index_model.h"
#include "vantorel/screens/ledger/ledger_record_panel.h"
#include "vantorel/screens/seats/finding_badges_view.h"
#include "vantorel/screens/seats/seat_paint.h"
#include "vantorel/screens/seats/seat_verdict_row.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::Theme;
using qevkitui::kitText;
using qevkitui::qtext;
namespace Model = qevkit::LedgerViewModel;

namespace {

// The title also serves as the accessible text. The action is moved into the click handler and
// checked on each click, so an empty std::function gives a button that does nothing.
qevkitui::VantorButton* labelButton(const std::string& title, qevkit::VantorIcon icon, qevkit::IconHue hue,
                                    qevkitui::VantorButtonKind kind, const std::string& name,
                                    std::function<void()> action) {
    auto* button = new qevkitui::VantorButton(kind);
    button->setContent(new qevkitui::VantorLabel(qtext(title), icon, hue));
    button->setAccessibleText(qtext(title));
    button->setObjectName(qtext(name));
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] {
        if (action) action();
    });
    return button;
}

// The head of an opened line, drawn like a closed one, with a real Close
// button.
class LineHead : public QWidget {
public:
    // The fixed height is the delegate's line height, so an opened line's head lines up with the
    // closed lines painted around it. The button's object name is the line's openObjectName, which
    // focusLine searches for.
    LineHead(Model::Line line, std::function<void()> close) : line_(std::move(line)) {
        setFixedHeight(LedgerLineDelegate::kLineHeight);
        setObjectName(qtext(line_.objectName));
        setAccessibleName(qtext(line_.accessibilityLabel));
        setToolTip(qtext(line_.sentence));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->addStretch(1);
        button_ = labelButton(Model::openTitle(true), qevkit::VantorIcon::open, qevkit::IconHue::sky,
                              qevkitui::VantorTintedButtonStyle{qevkit::IconHue::sky}, line_.openObjectName,
                              std::move(close));
        button_->setAccessibleDescription(qtext(line_.hint));
        row->addWidget(button_, 0, Qt::AlignVCenter);
    }

protected:
    // Paints with the same delegate routine as closed lines, but the rectangle is narrowed by the
    // button's width plus 12 px so the text does not run under the button.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The words stop short of the Close button.
        LedgerLineDelegate::paintLine(p, rect().adjusted(0, 0, -(button_->sizeHint().width() + 12), 0), line_, true,
                                      false);
    }

private:
    Model::Line line_;
    QWidget* button_;
};

}  // namespace

// With no entries given, the primary action is worked out from the shared ledger lines.
FindingsLedgerView::FindingsLedgerView(Inputs inputs, ViewState state, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), state_(std::move(state)) {
    setObjectName("findings-ledger");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // The head and its one action.
    const qevkit::LedgerPrimary primary =
        qevkit::FindingsLedger::primary(inputs_.entries ? *inputs_.entries : *qevkit::sharedLedgerLines());
    // The worst unjudged finding is only requested when the primary asks for a judgement and the
    // callback is set. The head is then built knowing whether one exists.
    std::optional<std::pair<qevkit::SeatFinding, qevkit::SeatVerdictControl>> worst;
    if (primary.kind == qevkit::LedgerPrimary::Kind::judge && inputs_.worstUnjudged)
        worst = inputs_.worstUnjudged(primary.reviewID);
    const Model::Head head = Model::head(primary, worst.has_value());
    auto* headRow = new QHBoxLayout;
    auto* headline =
        kitText(inputs_.headline, qevkitui::kitFont(Theme::overline), Theme::vantorMuted, "findings-ledger-headline");
    headline->setMinimumScale(0.8);
    headRow->addWidget(headline, 1);
    // A tinted head gets the indigo tinted style, any other look gets the primary style. The icon
    // is review for a run and export otherwise.
    const bool run = head.action == Model::Head::Action::run;
    const qevkitui::VantorButtonKind kind =
        head.look == Model::Head::Look::tinted
            ? qevkitui::VantorButtonKind(qevkitui::VantorTintedButtonStyle{qevkit::IconHue::indigo})
            : qevkitui::VantorButtonKind(qevkitui::VantorPrimaryButtonStyle{});
    auto* primaryButton =
        labelButton(head.title, run ? qevkit::VantorIcon::review : qevkit::VantorIcon::export_,
                    head.look == Model::Head::Look::tinted ? qevkit::IconHue::indigo : qevkit::IconHue::violet, kind,
                    head.objectName, [this, head] {
                        // head is captured by value, so the action, scope and root are fixed when
                        // the view is built.
                        if (head.action == Model::Head::Action::run) {
                            if (inputs_.onRun) inputs_.onRun(head.scope, head.root);
                        } else if (inputs_.onExport) {
                            inputs_.onExport();
                        }
                    });
    headRow->addWidget(primaryButton);
    column->addLayout(headRow);
    // runBlocked only disables a run; an export button stays enabled even when runBlocked is set.
    if (run && inputs_.runBlocked) {
        // A run that cannot start is off, and says why beside it.
        primaryButton->setEnabled(false);
        primaryButton->setToolTip(qtext(*inputs_.runBlocked));
        column->addWidget(
            kitText(*inputs_.runBlocked, qevkitui::kitFont(12), Theme::beacon, "findings-ledger-run-blocked", 0));
    }

    // The worst finding that waits for the user's call.
    if (worst) {
        // The card shows the severity tag, seat name and role, the localized title, the file line
        // when fileText gives one, and a verdict row built from the paired control.
        const qevkit::QevFindingItem& item = *worst->first.item;
        auto* card = new seats::Plate(
            {.fill = Theme::vantorPanelElevated, .border = Theme::signal, .borderWidth = 1.5, .radius = 10});
        card->setObjectName("findings-ledger-worst-unjudged");
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(14, 12, 14, 12);
        lines->setSpacing(8);
        lines->addWidget(kitText(L10n::shared().t("vl.ledger.worstUnjudged"),
                                 qevkitui::kitFont(11, qevkit::FontWeight::semibold), Theme::signal));
        auto* who = new QHBoxLayout;
        who->setSpacing(8);
        who->addWidget(makeSeatSeverityTag(item.severity));
        who->addWidget(kitText(std::string(qevkit::displayName(worst->first.seat)),
                               qevkitui::kitFont(12, qevkit::FontWeight::semibold), Theme::vantorInk));
        who->addWidget(kitText(qevkit::role(worst->first.seat), qevkitui::kitFont(12), Theme::vantorMuted), 1);
        lines->addLayout(who);
        lines->addWidget(kitText(item.displayTitle(L10n::shared().locale()), qevkitui::kitFont(13), Theme::vantorInk,
                                 "findings-ledger-worst-title", 0));
        if (auto file = qevkit::SeatFindingCopy::fileText(item))
            lines->addWidget(kitText(*file, qevkitui::kitFont(Theme::monoSmall), Theme::signal));
        lines->addWidget(new SeatVerdictRow(worst->second, true));
        column->addWidget(card);
    }

    // The index: a list over the model, never a widget per line.
    auto* box = new seats::Plate({.fill = Theme::vantorPanelElevated, .border = Theme::vantorBorder, .radius = 10});
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(1, 1, 1, 1);
    boxColumn->setSpacing(0);
    // The model keeps the entries; the view needs only what it worked out above.
    model_ = new LedgerIndexModel(std::move(inputs_.entries), inputs_.timeZone, this);
    inputs_.entries.reset();
    index_ = new QListView;
    index_->setObjectName("findings-ledger-index");
    index_->setModel(model_);
    index_->setItemDelegate(new LedgerLineDelegate(index_));
    index_->setFrameShape(QFrame::NoFrame);
    // The page around the ledger is the one scroll area: the list stands at
    // its full height (up to a very long record, see fitIndexHeight).
    index_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    index_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Per-pixel scrolling matters only when fitIndexHeight turns the list's own scroll bar on past
    // its height cap. Batched layout lays out rows 200 at a time.
    index_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    index_->setLayoutMode(QListView::Batched);
    index_->setBatchSize(200);
    // The keyboard walks the lines: Up and Down move a visible ring, Return
    // opens or closes the line under it.
    index_->setSelectionMode(QAbstractItemView::SingleSelection);
    index_->setFocusPolicy(Qt::StrongFocus);
    index_->setMouseTracking(true);
    index_->viewport()->setAutoFillBackground(false);
    index_->setAutoFillBackground(false);
    index_->setCursor(Qt::PointingHandCursor);
    connect(index_, &QListView::clicked, this,
            [this](const QModelIndex& at) { toggle(at.data(LedgerIndexModel::IdRole).toString().toStdString()); });
    // The filter on the list catches Return, Enter and Space (see eventFilter).
    index_->installEventFilter(this);
    // The page scrolls, not the list: it follows the keyboard's line.
    connect(index_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& at) {
        // Finds the nearest QScrollArea ancestor and maps the line's centre into its content
        // widget. It asks for half the line's height plus 8 px above and below that point, so the
        // whole line shows with 8 px to spare; for a 40 px line that margin is 28. With no scroll
        // ancestor, nothing happens.
        for (QWidget* up = parentWidget(); up; up = up->parentWidget())
            if (auto* page = qobject_cast<QScrollArea*>(up)) {
                if (!page->widget()) return;
                const QRect line = index_->visualRect(at);
                const QPoint middle = index_->viewport()->mapTo(page->widget(), line.center());
                page->ensureVisible(middle.x(), middle.y(), 0, line.height() / 2 + 8);
                return;
            }
    });
    boxColumn->addWidget(index_);
    column->addWidget(box);

    moreRow_ = new QWidget;
    auto* moreLine = new QHBoxLayout(moreRow_);
    moreLine->setContentsMargins(4, 0, 4, 0);
    moreLine->setSpacing(8);
    more_ = kitText("", qevkitui::kitFont(12), Theme::vantorMuted, "findings-ledger-more");
    moreLine->addWidget(more_, 1);
    showAll_ = new QPushButton;
    showAll_->setObjectName("findings-ledger-show-all");
    showAll_->setFlat(true);
    showAll_->setFont(qevkitui::kitFont(12, qevkit::FontWeight::semibold));
    showAll_->setCursor(Qt::PointingHandCursor);
    showAll_->setStyleSheet("QPushButton { border: none; padding: 2px 0; }");
    // Flips showsEveryLine and refreshes, so the more row's text and button title follow the new
    // state.
    connect(showAll_, &QPushButton::clicked, this, [this] { setShowsEveryLine(!state_.showsEveryLine); });
    moreLine->addWidget(showAll_);
    column->addWidget(moreRow_);

    // The shown set is fixed first so rowOf can find the rows. Ids in state_.open whose line is
    // not shown stay in the set but get no block.
    refreshIndex();
    for (const auto& id : std::set<std::string>(state_.open)) {
        const int row = model_->rowOf(id);
        if (row >= 0 && row < model_->rowCount()) open(row, true);
    }
}

FindingsLedgerView::~FindingsLedgerView() = default;

std::optional<std::string> FindingsLedgerView::lineHolding(const QWidget* focused) const {
    if (!focused) return std::nullopt;
    // On the list itself the answer is its current line. Anywhere else, the code walks up from the
    // focused widget to the block that is a direct child of the viewport, where index widgets
    // live, and reads the ledgerLineId property that open() set on it.
    if (focused == index_) {
        const QModelIndex current = index_->currentIndex();
        if (!current.isValid()) return std::nullopt;
        return current.data(LedgerIndexModel::IdRole).toString().toStdString();
    }
    for (const QWidget* up = focused; up && up != this; up = up->parentWidget())
        if (up->parentWidget() == index_->viewport()) {
            const QVariant id = up->property("ledgerLineId");
            if (id.isValid()) return id.toString().toStdString();
        }
    return std::nullopt;
}

std::optional<int> FindingsLedgerView::lineTop(const std::string& id) const {
    const int row = model_->rowOf(id);
    if (row < 0 || row >= model_->rowCount()) return std::nullopt;
    // visualRect is invalid for a row that is not laid out, which gives none. Otherwise the line's
    // top-left is mapped from the viewport into this view's coordinates.
    const QRect line = index_->visualRect(model_->index(row));
    if (!line.isValid()) return std::nullopt;
    return index_->viewport()->mapTo(this, line.topLeft()).y();
}

// Lines after id come first, nearest first, then lines before it, also nearest first: for rows a,
// b, c, d and id c the result is d, b, a.
std::vector<std::string> FindingsLedgerView::neighbours(const std::string& id) const {
    std::vector<std::string> out;
    const int row = model_->rowOf(id);
    if (row < 0 || row >= model_->rowCount()) return out;
    for (int at = row + 1; at < model_->rowCount(); ++at) out.push_back(model_->entry(at).id);
    for (int at = row - 1; at >= 0; --at) out.push_back(model_->entry(at).id);
    return out;
}

void FindingsLedgerView::focusLine(const std::string& id) {
    const int row = model_->rowOf(id);
    if (row < 0 || row >= model_->rowCount()) return;
    const QModelIndex at = model_->index(row);
    // An opened line takes focus on the Close button its block carries. A closed line is selected
    // in the list, and the list takes focus.
    if (QWidget* block = index_->indexWidget(at))
        if (auto* close = block->findChild<QAbstractButton*>(qtext(model_->line(row).openObjectName))) {
            close->setFocus(Qt::OtherFocusReason);
            return;
        }
    index_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    index_->setFocus(Qt::OtherFocusReason);
}

std::vector<std::string> FindingsLedgerView::shownIds() const {
    std::vector<std::string> ids;
    for (int row = 0; row < model_->rowCount(); ++row) ids.push_back(model_->entry(row).id);
    return ids;
}

void FindingsLedgerView::setShowsEveryLine(bool every) {
    state_.showsEveryLine = every;
    refreshIndex();
}

void FindingsLedgerView::refreshIndex() {
    // Model::index decides from the total entry count and the flag how many lines show.
    // toggleTitle is dereferenced whenever moreText is set, so the model must give both together.
    const Model::Index shown = Model::index(model_->entryCount(), state_.showsEveryLine);
    model_->setShown(shown.shown);
    moreRow_->setVisible(shown.moreText.has_value());
    if (shown.moreText) {
        more_->setText(qtext(*shown.moreText));
        showAll_->setText(qtext(*shown.toggleTitle));
        QPalette palette = showAll_->palette();
        palette.setColor(QPalette::ButtonText, qevkitui::tokenColor(Theme::vantorInk));
        showAll_->setPalette(palette);
    }
    fitIndexHeight();
}

void FindingsLedgerView::toggle(const std::string& id) {
    const int row = model_->rowOf(id);
    // state_.open changes even when the line is not shown (row -1). Such a line gets no block now
    // but reopens in a later view built with this state.
    const bool opening = !state_.open.contains(id);
    if (opening)
        state_.open.insert(id);
    else
        state_.open.erase(id);
    if (row >= 0 && row < model_->rowCount()) open(row, opening);
    refreshIndex();
}

void FindingsLedgerView::open(int row, bool opening) {
    const qevkit::LedgerEntry& entry = model_->entry(row);
    const QModelIndex at = model_->index(row);
    // The model learns about the open state before the block goes in or comes out. doItemsLayout
    // re-measures the rows at once, so the neighbouring lines move right away.
    model_->setOpen(entry.id, opening);
    if (!opening) {
        index_->setIndexWidget(at, nullptr);
        index_->doItemsLayout();
        return;
    }
    auto* block = new QWidget;
    block->setObjectName("findings-ledger-block");
    block->setProperty("ledgerLineId", qtext(entry.id));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    const std::string id = entry.id;
    column->addWidget(new LineHead(model_->line(row), [this, id] { toggle(id); }));
    auto* under = new QVBoxLayout;
    under->setContentsMargins(30, 0, 12, 0);
    under->setSpacing(12);
    std::shared_ptr<const qevkit::QevReview> review;
    // The review is fetched only for an entry with a review id and a record callback. An empty
    // record panel is discarded, and a null detail is skipped.
    if (entry.reviewID && inputs_.record) review = inputs_.record(*entry.reviewID);
    auto* panel = new LedgerRecordPanel(entry, review.get());
    if (!panel->isEmpty())
        under->addWidget(panel);
    else
        delete panel;
    if (entry.reviewID && inputs_.detail)
        if (QWidget* detail = inputs_.detail(*entry.reviewID)) under->addWidget(detail);
    column->addLayout(under);
    index_->setIndexWidget(at, block);
    // The list stands at its full height, so it follows the opened block
    // as the card inside grows or shrinks.
    block->installEventFilter(this);
    index_->doItemsLayout();
}

bool FindingsLedgerView::eventFilter(QObject* watched, QEvent* event) {
    // Return, Enter and Space toggle the current line and are consumed. Other keys on the list
    // pass through.
    if (watched == index_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex current = index_->currentIndex();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && current.isValid()) {
            toggle(current.data(LedgerIndexModel::IdRole).toString().toStdString());
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // A layout request from any watched object (a block or the list) queues one re-measure.
    // relayoutQueued_ folds a burst of requests into a single queued call until that call runs.
    // The event itself is never consumed.
    if (event->type() == QEvent::LayoutRequest && !relayoutQueued_) {
        relayoutQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                relayoutQueued_ = false;
                index_->doItemsLayout();
                fitIndexHeight();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void FindingsLedgerView::fitIndexHeight() {
    // A record of thousands of lines, all shown, would make a window taller
    // than any screen can draw: past this height the list scrolls in its box.
    constexpr int kMaxStandingHeight = 16'000;
    // Sums row heights, but stops once the total passes the cap. For example, 30 rows of 40 px
    // give 1200: the scroll bar stays off and the list is fixed at 1202 px. A total past 16,000
    // fixes the list at 16,002 px and lets it scroll inside its box.
    int height = 0;
    for (int row = 0; row < model_->rowCount() && height <= kMaxStandingHeight; ++row)
        height += index_->sizeHintForRow(row);
    const bool standing = height <= kMaxStandingHeight;
    index_->setVerticalScrollBarPolicy(standing ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    index_->setFixedHeight(std::min(height, kMaxStandingHeight) + 2);
}

}  // namespace vantorel
