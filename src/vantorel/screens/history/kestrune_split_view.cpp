/*
 * Builds the evidence lens as a column: the control rows, a one-pixel divider, then a stack whose
 * first page is a scrollable slot for a loading note or empty state and whose second page splits
 * the exchange list from the inspector. refreshContent runs once at construction and again on each
 * listingChanged or archiveChanged from the hub's session history. It feeds the counts, search
 * term, note and first project name into SplitContent::choose, then either shows the splitter or
 * rebuilds the slot. Copy and hand-off read the hub's selected exchange at click time, and the
 * scratchpad driver is activated on the first show only.
 */
#include "vantorel/screens/history/kestrune_split_view.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "qevkit-ui/kit/detail_fill.h"
#include "qevkit-ui/kit/focus_in_view.h"
#include "qevkit-ui/kit/empty_state.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/status_note.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/history/views/split_view_model.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/history/exchange_detail_view.h"
#include "vantorel/screens/history/exchange_list_model.h"
#include "vantorel/screens/history/handoff_sheet.h"
#include "vantorel/screens/history/scratchpad_sheet.h"
#include "vantorel/screens/history/split_view_controls.h"
#include "vantorel/services/history/scratchpad_driver.h"
#include "vantorel/services/history/session_history_service.h"
#include "vantorel/state/history/session_history_state.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace vantorel {

using qevkit::Theme;
using qevkit::history::SplitContent;
using qevkitui::qtext;

KestruneSplitView::KestruneSplitView(AppState& state, HistoryPlatform platform, QWidget* parent)
    : QWidget(parent), state_(state), platform_(std::move(platform)) {
    setObjectName("kestrune-split-root");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The controls get a callback that opens the scratchpad sheet, or raises it when one is
    // already open.
    controls_ = new SplitViewControls(state_, [this] { openScratchpad(); });
    column->addWidget(controls_);
    auto* divider = new HistorySurface({Theme::vantorBorder, 0.45});
    divider->setFixedHeight(1);
    column->addWidget(divider);
    content_ = new QStackedWidget;
    auto* emptyPage = new QWidget;
    emptyPage->setAutoFillBackground(false);
    emptySlot_ = new QVBoxLayout(emptyPage);
    emptySlot_->setContentsMargins(0, 0, 0, 0);
    // A short window scrolls what stands in for the list rather than
    // squeezing the controls above it.
    auto* emptyScroll = new QScrollArea;
    emptyScroll->setObjectName("kestrune-empty-scroll");
    emptyScroll->setWidgetResizable(true);
    emptyScroll->setFrameShape(QFrame::NoFrame);
    emptyScroll->setAutoFillBackground(false);
    emptyScroll->viewport()->setAutoFillBackground(false);
    emptyScroll->setWidget(emptyPage);
    // Added first, so it is page 0; refreshContent depends on that index when it shows the loading
    // or empty page.
    content_->addWidget(emptyScroll);
    split_ = new QSplitter(Qt::Horizontal);
    split_->setObjectName("kestrune-split");
    // Neither pane can be dragged down to zero width.
    split_->setChildrenCollapsible(false);
    list_ = new ExchangeListView(state_.sessionHistory());
    // The callbacks are copy body, copy id and hand-off, in that order; each looks up the hub's
    // selected exchange only when it runs.
    inspector_ = new ExchangeInspector({[this] { copyBody(); }, [this] { copyId(); }, [this] { handoff(); }});
    split_->addWidget(list_);
    split_->addWidget(inspector_);
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 1);
    // Starting widths are 340 and 400 pixels; the equal stretch factors then share any extra or
    // lost width evenly.
    split_->setSizes({340, 400});
    content_->addWidget(split_);
    // The controls keep their height; the list, the inspector or what stands
    // in for them take what is left, however little a short window leaves.
    content_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    column->addWidget(content_, 1);
    connect(&state_.sessionHistory(), &SessionHistoryState::listingChanged, this, &KestruneSplitView::refreshContent);
    connect(&state_.sessionHistory(), &SessionHistoryState::archiveChanged, this, &KestruneSplitView::refreshContent);
    // A request for the search field after the lens is on show (never the
    // one made before it was built), one turn of the event loop later.
    connect(&state_.navigation(), &NavigationState::focusEvidenceSearchRequested, this, [this] {
        QTimer::singleShot(0, this, [this] {
            // A lens hidden again before the deferred call runs ignores the request, so focus
            // never moves into an off-screen field.
            if (!isVisible()) return;
            qevkitui::focusInView(&controls_->searchField(), Qt::ShortcutFocusReason);
            controls_->searchField().selectAll();
        });
    });
    // Shows the hub's current state before the first signal arrives.
    refreshContent();
}

void KestruneSplitView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qevkitui::tokenColor(Theme::vantorPanel));
}

void KestruneSplitView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // activated_ is never reset, so the driver is activated once for the lifetime of this view,
    // not on every show.
    if (activated_) return;
    activated_ = true;
    state_.scratchpadDriver().activate();
}

void KestruneSplitView::refreshContent() {
    auto& history = state_.sessionHistory();
    qevkit::history::SplitInputs in;
    in.state = history.loadState();
    in.exchanges = history.exchanges().size();
    in.filtered = history.filteredExchanges().size();
    in.searchTerm = history.searchTerm();
    in.note = history.note();
    // With no projects, firstProject stays unset; the load-first-project action then captures an
    // empty name.
    if (!history.projects().empty()) in.firstProject = history.projects().front().name;
    const SplitContent content = SplitContent::choose(in);
    // The inspector follows the selection even while the split page is hidden.
    inspector_->setExchange(history.selectedExchange());
    if (content.kind == SplitContent::Kind::split) {
        content_->setCurrentWidget(split_);
        return;
    }
    // Emptying the slot first keeps at most one note or empty state on page 0.
    clearHistoryLayout(emptySlot_);
    QWidget* shown = nullptr;
    if (content.kind == SplitContent::Kind::loading) {
        auto* note =
            new qevkitui::StatusNote(qtext(content.icon), qtext(content.title), qevkit::SystemColor::secondaryLabel);
        note->setObjectName("kestrune-querying");
        note->setContentsMargins(20, 20, 20, 20);
        shown = note;
    } else {
        qevkitui::EmptyStateContent empty;
        empty.icon = qtext(content.icon);
        empty.title = qtext(content.title);
        empty.bodyText = qtext(content.body);
        empty.accessibilityId = qtext(content.accessibilityId);
        if (content.action != SplitContent::Action::none) {
            empty.cta = qtext(content.actionTitle);
            const auto action = content.action;
            // Captured by value, so the action selects the project that was first at this refresh,
            // even if the list changes later.
            const std::string first = in.firstProject.value_or("");
            empty.action = [this, action, first] {
                switch (action) {
                    case SplitContent::Action::loadFirstProject: state_.historyService().selectProject(first); break;
                    case SplitContent::Action::clearSearch: controls_->clearSearch(); break;
                    case SplitContent::Action::clearFilter: state_.sessionHistory().setRoleFilter(""); break;
                    case SplitContent::Action::none: break;
                }
            };
        }
        // Without an action the empty state has neither a button label nor a callback.
        shown = new qevkitui::EmptyState(empty);
    }
    emptySlot_->addWidget(qevkitui::vantorDetailFill(shown, Qt::AlignTop | Qt::AlignLeft));
    content_->setCurrentIndex(0);
}

void KestruneSplitView::copyBody() {
    if (auto exchange = state_.sessionHistory().selectedExchange()) platform_.copy(exchange->body);
}

void KestruneSplitView::copyId() {
    if (auto exchange = state_.sessionHistory().selectedExchange()) platform_.copy(exchange->id);
}

void KestruneSplitView::handoff() {
    const auto exchange = state_.sessionHistory().selectedExchange();
    if (!exchange) return;
    // The hub may answer after this view is gone; the guarded pointer turns such a late callback
    // into a no-op.
    QPointer<KestruneSplitView> self(this);
    state_.historyHandoffText(*exchange, [self](std::string text) {
        if (!self) return;
        // An open sheet is closed before the new one replaces it; WA_DeleteOnClose frees it, so
        // handoff_ only ever tracks the newest sheet.
        if (self->handoff_) self->handoff_->close();
        self->handoff_ = new HandoffSheet(std::move(text), self->platform_, self);
        self->handoff_->setAttribute(Qt::WA_DeleteOnClose);
        self->handoff_->open();
    });
}

void KestruneSplitView::openScratchpad() {
    // scratchpad_ becomes null once the sheet closes and deletes itself, so a repeated request
    // raises the open sheet instead of stacking a second one.
    if (scratchpad_) {
        scratchpad_->raise();
        return;
    }
    scratchpad_ = new KestruneScratchpadSheet(state_, this);
    scratchpad_->setAttribute(Qt::WA_DeleteOnClose);
    scratchpad_->open();
}

QWidget* makeKestruneSplitView(AppState& state) { return new KestruneSplitView(state, desktopHistoryPlatform()); }

}  // namespace vantorel
