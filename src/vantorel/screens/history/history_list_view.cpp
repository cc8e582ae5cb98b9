/*
 * Builds the tray's history list entirely from the hub's session history. It has three parts: a
 * project picker and search field made by the shared bindings, a clear button, and a content area.
 * The content area holds either one status note or a scrolling stack of exchange rows. The view
 * keeps no data of its own; every refresh rereads AppState. archiveChanged refreshes both the
 * controls and the content, while listingChanged rebuilds only the content, so the picker and
 * field widgets are never recreated while results change. Showing the view asks the history
 * service for stats and projects while the hub still has none.
 */
#include "vantorel/screens/history/history_list_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/status_note.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/history/views/history_list_model.h"
#include "qevkit/history/views/split_view_model.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/history/history_bindings.h"
#include "vantorel/screens/history/history_widgets.h"
#include "vantorel/services/history/session_history_service.h"
#include "vantorel/state/history/session_history_state.h"

namespace vantorel {

using qevkit::SystemColor;
using qevkit::Theme;
using qevkit::history::HistoryListContent;
using qevkitui::localized;
using qevkitui::qtext;

namespace {

// A one-pixel strip painted in the border colour. Callers grade its strength through the opacity:
// 0.5 under the controls, 0.4 after a note and 0.35 between rows.
QWidget* historyListDivider(double opacity) {
    auto* line = new HistorySurface({Theme::vantorBorder, opacity});
    line->setFixedHeight(1);
    return line;
}

// One exchange as a padded row. The header holds the role badge, the project, an optional branch
// and the timestamp, which the stretch pushes to the right edge. The body below is clipped to four
// lines.
QWidget* historyListRow(const qevkit::history::KestruneExchange& exchange) {
    auto* row = new QWidget;
    row->setObjectName("menubar-kestrune-row");
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new qevkitui::Badge(qtext(exchange.role), Theme::roleColor(exchange.role)));
    header->addWidget(historyText(qtext(exchange.project), Theme::monoSmall, SystemColor::secondaryLabel));
    // An empty branch, or one equal to "-", adds no label. Any other branch shows with a slash in
    // front, so a branch main reads "/main" after the project.
    if (!exchange.branch.empty() && exchange.branch != "-")
        header->addWidget(historyText(qtext("/" + exchange.branch), Theme::monoSmall, SystemColor::tertiaryLabel));
    header->addStretch(1);
    header->addWidget(historyText(qtext(exchange.ts), Theme::monoSmall, SystemColor::tertiaryLabel));
    column->addLayout(header);
    column->addWidget(historyText(qtext(exchange.body), {11}, SystemColor::label, "menubar-kestrune-body", 4));
    return row;
}

}  // namespace

HistoryListView::HistoryListView(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName("menubar-kestrune-list");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* controls = new QVBoxLayout;
    controls->setContentsMargins(12, 8, 12, 8);
    controls->setSpacing(8);
    auto* projectRow = new QHBoxLayout;
    projectRow->setSpacing(8);
    projectRow->addWidget(new qevkitui::SymbolView("folder", SystemColor::secondaryLabel, 12));
    // The picker and field come from the shared bindings, which already carry edits to the hub;
    // this view only repaints them from state in refreshControls.
    picker_ = historyProjectPicker(state_, "menubar-kestrune-project-picker");
    picker_->setAccessibleName(localized("vl.menubar.project"));
    projectRow->addWidget(picker_, 1);
    controls->addLayout(projectRow);
    auto* searchBox = new HistorySurface({SystemColor::label, 0.06, 6});
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(8, 6, 8, 6);
    searchRow->setSpacing(6);
    searchRow->addWidget(new qevkitui::SymbolView("magnifyingglass", SystemColor::secondaryLabel, 12));
    search_ = historySearchField(state_, "menubar-kestrune-search");
    searchRow->addWidget(search_, 1);
    // The clear button empties the search through the same helper the bindings expose.
    // refreshControls hides it whenever the search term is empty.
    clear_ = new qevkitui::VantorIconButton(localized("vl.kestrune.clearSearch"), qevkit::VantorIcon::dismiss,
                                            qevkit::IconHue::violet, false, [this] { clearHistorySearch(state_); });
    clear_->setObjectName("menubar-kestrune-clear");
    searchRow->addWidget(clear_);
    controls->addWidget(searchBox);
    column->addLayout(controls);
    column->addWidget(historyListDivider(0.5));
    // content_ is the only part refreshContent replaces; everything above it is built once here
    // and survives every refresh.
    content_ = new QVBoxLayout;
    content_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(content_, 1);
    // An archive change can alter the projects, the selection and the search term, so both halves
    // refresh. A listing change only swaps what is under the controls.
    connect(&state_.sessionHistory(), &SessionHistoryState::archiveChanged, this, [this] {
        refreshControls();
        refreshContent();
    });
    connect(&state_.sessionHistory(), &SessionHistoryState::listingChanged, this, &HistoryListView::refreshContent);
    // First paint from whatever the hub already holds, before any signal arrives.
    refreshControls();
    refreshContent();
}

void HistoryListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Loading is lazy. A show with no known projects triggers the stats-and-projects load, and
    // later shows skip it once the hub has projects.
    if (state_.sessionHistory().projects().empty()) state_.historyService().loadStatsAndProjects();
}

void HistoryListView::refreshControls() {
    // The empty choice reads as the tray always showed it.
    showHistoryProjects(*picker_, state_, "Select a project…");
    showHistorySearch(*search_, state_, "vl.menubar.kestrune.searchAll");
    // Visible only while a search term is set.
    clear_->setVisible(!state_.sessionHistory().searchTerm().empty());
}

void HistoryListView::refreshContent() {
    // Old rows are detached and deleted later before new ones are added, so a click handler still
    // running inside an old row is not destroyed under it.
    clearHistoryLayout(content_);
    const auto& history = state_.sessionHistory();
    // choose decides from the load state, the number of exchanges and the hub's note. Any kind
    // other than list becomes a single note with the chosen icon, text and tint, held at the top
    // by the stretch.
    const auto content = HistoryListContent::choose(history.loadState(), history.exchanges().size(), history.note());
    if (content.kind != HistoryListContent::Kind::list) {
        auto* note = new qevkitui::StatusNote(qtext(content.icon), qtext(content.text), content.tint);
        note->setObjectName("menubar-kestrune-note");
        content_->addWidget(note);
        content_->addStretch(1);
        return;
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName("menubar-kestrune-scroll");
    // Resizable so the rows widget follows the scroll area's width instead of keeping its own size
    // hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* rows = new QWidget;
    auto* stack = new QVBoxLayout(rows);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // When a list is shown, the hub's note sits above the rows rather than replacing them,
    // followed by its own divider.
    if (history.note()) {
        stack->addWidget(new qevkitui::StatusNote("info.circle", qtext(*history.note()), Theme::beacon));
        stack->addWidget(historyListDivider(0.4));
    }
    // Every row is followed by a divider, the last one included; the final stretch keeps short
    // lists at the top.
    for (const auto& exchange : history.exchanges()) {
        stack->addWidget(historyListRow(exchange));
        stack->addWidget(historyListDivider(0.35));
    }
    stack->addStretch(1);
    scroll->setWidget(rows);
    content_->addWidget(scroll, 1);
}

}  // namespace vantorel
