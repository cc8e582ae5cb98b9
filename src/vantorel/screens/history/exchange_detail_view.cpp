/*
 * Builds the inspector pane for one history exchange. The constructor wires the copy shortcut and
 * starts on the empty state. setExchange empties the column and rebuilds it from the given
 * exchange: a header surface with an adaptive bar that picks a wide or compact header row, the
 * body in a read-only text view taking the leftover height, and a second adaptive bar whose
 * buttons call the Actions callbacks passed in at construction. The last exchange shown is kept
 * only so that setting the same one again skips the rebuild.
 */
#include "vantorel/screens/history/exchange_detail_view.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/adaptive_action_bar.h"
#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/empty_state.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/history/views/split_view_model.h"
#include "vantorel/screens/history/history_widgets.h"

namespace vantorel {

using qevkit::SystemColor;
using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;

namespace {

// Each call builds a new header row with no parent. The wide form uses 14pt project text, 8px
// spacing and a branch badge when the exchange has a branch; the narrow form uses 13pt, 6px
// spacing, no branch, and lets the project text shrink to 0.85 scale.
QWidget* inspectorHeaderRow(const qevkit::history::ExchangeRowModel& row, bool wide) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(wide ? 8 : 6);
    layout->addWidget(new qevkitui::Badge(qtext(row.roleLabel), row.roleColor));
    auto* project = historyText(qtext(row.project), {wide ? 14.0 : 13.0, qevkit::FontWeight::semibold},
                                Theme::vantorInk, "kestrune-inspector-project");
    if (!wide) project->setMinimumScale(0.85);
    layout->addWidget(project, 1);
    if (wide && row.branch) layout->addWidget(new qevkitui::Badge(qtext(*row.branch), Theme::beacon));
    layout->addWidget(historyText(qtext(row.ts), Theme::monoSmall, Theme::vantorMuted));
    return box;
}

}  // namespace

// The column has zero margins and spacing, so the header surface, body and action panel sit flush
// against each other and the pane's edges.
ExchangeInspector::ExchangeInspector(Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), column_(new QVBoxLayout(this)) {
    setObjectName("kestrune-inspector");
    setMinimumWidth(260);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // Command-Shift-C copies the body while the wide action bar shows.
    auto* copyShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
    // WidgetWithChildrenShortcut lets the shortcut fire while focus is in the body text or a
    // button, not only on the inspector itself.
    copyShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copyShortcut, &QShortcut::activated, this, [this] {
        // The bar is looked up by name on each press because every rebuild replaces it. With no
        // exchange shown there is no bar, and the shortcut does nothing.
        auto* bar = findChild<qevkitui::VantorAdaptiveActionBar*>("kestrune-inspector-actions");
        if (bar && bar->showsWide() && actions_.onCopy) actions_.onCopy();
    });
    // Runs the empty branch once at construction; without built_ the early return in setExchange
    // would see nullopt equal nullopt and leave the pane blank.
    setExchange(std::nullopt);
}

void ExchangeInspector::setExchange(const std::optional<qevkit::history::KestruneExchange>& exchange) {
    // Setting the same exchange again returns here, so repeated selection signals don't replace
    // the body view and lose its scroll position.
    if (built_ && exchange == shown_) return;
    built_ = true;
    shown_ = exchange;
    // The column is rebuilt from scratch on every change, which is why nothing keeps pointers to
    // the widgets built below.
    clearHistoryLayout(column_);
    if (!exchange) {
        qevkitui::EmptyStateContent content;
        content.icon = "doc.text.magnifyingglass";
        content.title = localized("vl.kestrune.selectAnExchange");
        content.bodyText = localized("vl.kestrune.view.pickARow");
        content.accessibilityId = QStringLiteral("kestrune-inspector-empty");
        // AlignTop plus the trailing stretch keeps the empty state at the top instead of spread
        // over the pane's height.
        column_->addWidget(new qevkitui::EmptyState(content), 0, Qt::AlignTop);
        column_->addStretch(1);
        return;
    }
    const auto row = qevkit::history::ExchangeRowModel::of(*exchange);
    auto* header = new HistorySurface({Theme::vantorPanelElevated, 0.9});
    header->setObjectName("kestrune-inspector-header");
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 16, 16, 16);
    headerColumn->setSpacing(8);
    headerColumn->addWidget(new qevkitui::SectionOverline(localized("vl.kestrune.inspector")));
    // Both header builders capture the row model by value, so they stay valid after setExchange
    // returns.
    headerColumn->addWidget(new qevkitui::VantorAdaptiveActionBar([row] { return inspectorHeaderRow(row, true); },
                                                                  [row] { return inspectorHeaderRow(row, false); }));
    column_->addWidget(header);

    auto* body = new QPlainTextEdit(qtext(exchange->body));
    body->setObjectName("kestrune-inspector-body");
    body->setReadOnly(true);
    body->setFont(qevkitui::kitFont(Theme::bodyDesktop));
    body->setFrameShape(QFrame::NoFrame);
    body->document()->setDocumentMargin(16);
    followHistoryInk(body);
    // Stretch factor 1 gives the body all the height that the header and action panel leave.
    column_->addWidget(body, 1);

    // The id excerpts are computed once and captured by value: the wide builder shows
    // excerpts.wide and the compact one excerpts.compact.
    const auto excerpts = qevkit::history::InspectorIdExcerpts::of(exchange->id);
    // Wide row: copy-body and hand-off buttons on the left, then a stretch pushing the copy-id
    // tool button and the id excerpt to the right edge.
    auto wide = [this, excerpts] {
        auto* box = new QWidget;
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        auto* copyBody = new qevkitui::VantorButton(qevkitui::vantorQuiet(), localized("vl.kestrune.copyBody"));
        copyBody->setObjectName("kestrune-copy-body");
        connect(copyBody, &QAbstractButton::clicked, this, [this] { actions_.onCopy(); });
        layout->addWidget(copyBody);
        auto* handoff = new qevkitui::VantorButton(qevkitui::vantorPrimary(), localized("vl.kestrune.view.handOff"));
        handoff->setObjectName("kestrune-handoff");
        handoff->setAccessibleName(localized("vl.kestrune.createHandOffPack"));
        handoff->setAccessibleDescription(localized("vl.kestrune.prepareALocalMarkdownBaton"));
        connect(handoff, &QAbstractButton::clicked, this, [this] { actions_.onHandoff(); });
        layout->addWidget(handoff);
        layout->addStretch(1);
        auto* copyId = new QToolButton;
        copyId->setObjectName("kestrune-copy-id");
        copyId->setText(localized("vl.kestrune.copyId"));
        copyId->setToolTip(localized("vl.kestrune.copyStableExchangeId"));
        copyId->setAutoRaise(true);
        copyId->setFont(qevkitui::kitFont(Theme::monoSmall));
        connect(copyId, &QAbstractButton::clicked, this, [this] { actions_.onCopyID(); });
        layout->addWidget(copyId);
        auto* id = historyText(qtext(excerpts.wide), Theme::monoSmall, SystemColor::tertiaryLabel, "kestrune-id");
        // Mouse selection lets the id excerpt be picked out by hand as well as copied with the
        // button.
        id->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(id);
        return box;
    };
    // Compact row keeps only hand-off as a button and moves copy-body and copy-id into an
    // instant-popup menu, so all three actions stay reachable in less width.
    auto compact = [this, excerpts] {
        auto* box = new QWidget;
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* handoff = new qevkitui::VantorButton(qevkitui::vantorPrimary(), localized("vl.kestrune.view.handOff"));
        handoff->setObjectName("kestrune-handoff");
        connect(handoff, &QAbstractButton::clicked, this, [this] { actions_.onHandoff(); });
        layout->addWidget(handoff);
        auto* more = new QToolButton;
        more->setObjectName("kestrune-inspector-more");
        more->setText(localized("vl.kestrune.more"));
        more->setPopupMode(QToolButton::InstantPopup);
        // The menu is parented to its tool button, so it is destroyed with the button when the bar
        // is rebuilt.
        auto* menu = new QMenu(more);
        menu->addAction(localized("vl.kestrune.copyBody"), this, [this] { actions_.onCopy(); });
        menu->addAction(localized("vl.kestrune.copyId"), this, [this] { actions_.onCopyID(); });
        more->setMenu(menu);
        layout->addWidget(more);
        layout->addStretch(1);
        layout->addWidget(historyText(qtext(excerpts.compact), Theme::monoSmall, SystemColor::tertiaryLabel));
        return box;
    };
    auto* barPanel = new HistorySurface({Theme::vantorPanel, 0.5});
    auto* barLayout = new QVBoxLayout(barPanel);
    barLayout->setContentsMargins(12, 12, 12, 12);
    auto* bar = new qevkitui::VantorAdaptiveActionBar(wide, compact);
    // This name must match the one the constructor's copy shortcut searches for.
    bar->setObjectName("kestrune-inspector-actions");
    barLayout->addWidget(bar);
    column_->addWidget(barPanel);
}

void ExchangeInspector::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Fills the whole pane with the panel token at 0.4 opacity, under the child surfaces.
    p.fillRect(rect(), qevkitui::tokenColor(Theme::vantorPanel, 0.4));
}

}  // namespace vantorel
