/*
 * Builds the three bands above the split view (scope, search and role filter), stacked in one
 * fixed-height column, and keeps them in step with the session history state. Each row is built
 * once in the constructor, and two refresh methods redraw the contents. refreshArchive runs on
 * archive changes: it refills every project picker and the search field, then calls
 * refreshListing. refreshListing rewrites the scope lines and the role count and rebuilds the role
 * chips; it also runs when the appearance changes. The buttons act only through the hub: the
 * history service, the navigation state or the scratchpad callback.
 */
#include "vantorel/screens/history/split_view_controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/adaptive_action_bar.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/history/views/split_view_model.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/history/history_bindings.h"
#include "vantorel/screens/history/history_widgets.h"
#include "vantorel/services/history/session_history_service.h"
#include "vantorel/state/history/session_history_state.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace vantorel {

using qevkit::SystemColor;
using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;

namespace {

// Gives the scope and search bands the same padding. roleRow sets equal margins on its own
// horizontal layout instead of calling this.
QVBoxLayout* controlsBand(QWidget* band) {
    auto* layout = new QVBoxLayout(band);
    layout->setContentsMargins(20, 8, 20, 8);
    layout->setSpacing(6);
    return layout;
}

}  // namespace

// The rows must be built before the refreshes at the end, because refreshArchive dereferences
// search_ and clear_, and refreshListing dereferences chips_ and count_.
SplitViewControls::SplitViewControls(AppState& state, std::function<void()> openScratchpad, QWidget* parent)
    : QWidget(parent), state_(state), openScratchpad_(std::move(openScratchpad)) {
    setObjectName("kestrune-controls");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(scopeRow());
    column->addWidget(searchRow());
    column->addWidget(roleRow());
    connect(&state_.sessionHistory(), &SessionHistoryState::archiveChanged, this, &SplitViewControls::refreshArchive);
    connect(&state_.sessionHistory(), &SessionHistoryState::listingChanged, this, &SplitViewControls::refreshListing);
    // The chips take their colours when they are made.
    connect(&qevkitui::ActiveAppearance::shared(), &qevkitui::ActiveAppearance::changed, this,
            &SplitViewControls::refreshListing);
    // This is the first fill. refreshArchive already ends by calling refreshListing, so the
    // listing is drawn twice here.
    refreshArchive();
    refreshListing();
}

// pickers_.empty() is read before the push_back, so only the first picker made gets the wide
// object name and the 280 px cap. Any later picker, such as the compact row's, gets the compact
// name and can stretch.
QComboBox* SplitViewControls::projectPicker() {
    auto* picker =
        historyProjectPicker(state_, pickers_.empty() ? "kestrune-project-picker" : "kestrune-project-picker-compact");
    picker->setAccessibleName(localized("vl.kestrune.archiveRepo"));
    picker->setMaximumWidth(pickers_.empty() ? 280 : QWIDGETSIZE_MAX);
    pickers_.push_back(picker);
    return picker;
}

QWidget* SplitViewControls::scopeRow() {
    auto* band = new HistorySurface({Theme::vantorPanel, 0.3});
    band->setObjectName("kestrune-scope-row");
    auto* layout = controlsBand(band);
    // Each call builds a fresh row, adding one more picker and one more scope line to the vectors.
    // Both start empty and are filled by the next refreshArchive or refreshListing, which walk the
    // whole vectors.
    auto wide = [this] {
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new qevkitui::SymbolView("folder", Theme::signal, 13));
        row->addWidget(projectPicker());
        row->addStretch(1);
        auto* scope = historyText({}, Theme::monoSmall, Theme::vantorMuted, "kestrune-scope-line");
        scopeLines_.push_back(scope);
        row->addWidget(scope);
        auto* scratchpad = new QToolButton;
        scratchpad->setObjectName("kestrune-scratchpad-open");
        scratchpad->setText(localized("vl.kestrune.scratchpad"));
        scratchpad->setToolTip(localized("vl.kestrune.openTheLocalKestruneScratchpad"));
        scratchpad->setAutoRaise(true);
        // The stored callback is called with no emptiness check, so the openScratchpad passed to
        // the constructor must be callable.
        connect(scratchpad, &QToolButton::clicked, this, [this] { openScratchpad_(); });
        row->addWidget(scratchpad);
        auto* more = new QToolButton;
        more->setObjectName("kestrune-more-menu");
        more->setText(QStringLiteral("…"));
        more->setFixedWidth(22);
        more->setToolTip(localized("vl.kestrune.exportCenterInSettingsMetadata"));
        more->setAutoRaise(true);
        more->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(more);
        // The menu's one entry opens no window itself. It only sets the navigation state's pending
        // settings-window flag.
        menu->addAction(localized("vl.kestrune.view.settingsExport"), this,
                        [this] { state_.navigation().setPendingSettingsWindow(true); });
        more->setMenu(menu);
        row->addWidget(more);
        return box;
    };
    auto compact = [this] {
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new qevkitui::SymbolView("folder", Theme::signal, 13));
        row->addWidget(projectPicker(), 1);
        return box;
    };
    // The bar gets both factories, so pickers and scope lines come from whichever forms it builds.
    layout->addWidget(new qevkitui::VantorAdaptiveActionBar(wide, compact));
    layout->addWidget(historyText(localized("vl.kestrune.decryptOnReadStaysOn2"), Theme::monoSmall,
                                  SystemColor::tertiaryLabel, "kestrune-privacy-line"));
    return band;
}

// Keeps search_ and clear_ in members so refreshArchive can refill the field and show or hide the
// clear button.
QWidget* SplitViewControls::searchRow() {
    auto* band = new HistorySurface({Theme::vantorPanel, 0.3});
    auto* layout = controlsBand(band);
    auto* field = new HistorySurface({Theme::vantorPanelElevated, 1, 10, Theme::vantorBorder, 0.8});
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(6);
    row->addWidget(new qevkitui::SymbolView("magnifyingglass", Theme::vantorMuted, 12));
    search_ = historySearchField(state_, "kestrune-search");
    row->addWidget(search_, 1);
    clear_ = new QToolButton;
    clear_->setObjectName("kestrune-search-clear");
    clear_->setText(QStringLiteral("✕"));
    clear_->setAccessibleName(localized("vl.kestrune.clearSearch"));
    clear_->setAutoRaise(true);
    // The clear button is shown only while the hub's search term is non-empty; refreshArchive sets
    // this on every archive change.
    connect(clear_, &QToolButton::clicked, this, &SplitViewControls::clearSearch);
    row->addWidget(clear_);
    layout->addWidget(field);
    return band;
}

// The chips sit in a 28 px strip with both scroll bars off. chips_ is kept so refreshListing can
// empty it and rebuild it.
QWidget* SplitViewControls::roleRow() {
    auto* band = new HistorySurface({Theme::vantorPanelElevated, 0.4});
    band->setObjectName("kestrune-role-row");
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(20, 8, 20, 8);
    row->setSpacing(6);
    row->addWidget(historyText(localized("vl.kestrune.role"), Theme::monoSmall, SystemColor::secondaryLabel));
    auto* strip = new QScrollArea;
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    strip->setFixedHeight(28);
    strip->viewport()->setAutoFillBackground(false);
    followHistoryInk(strip);
    auto* chipsBox = new QWidget;
    chipsBox->setAutoFillBackground(false);
    chips_ = new QHBoxLayout(chipsBox);
    chips_->setContentsMargins(0, 0, 0, 0);
    chips_->setSpacing(6);
    strip->setWidget(chipsBox);
    row->addWidget(strip, 1);
    count_ = historyText({}, Theme::monoSmall, SystemColor::tertiaryLabel, "kestrune-role-count");
    row->addWidget(count_);
    return band;
}

void SplitViewControls::clearSearch() { clearHistorySearch(state_); }

// Localizes the empty label once and shares it with every picker. It finishes with refreshListing
// because an archive change can also change what is listed.
void SplitViewControls::refreshArchive() {
    const std::string emptyLabel = localized("vl.kestrune.view.selectProject").toStdString();
    for (QComboBox* picker : pickers_) showHistoryProjects(*picker, state_, emptyLabel);
    showHistorySearch(*search_, state_, "vl.kestrune.searchAllProjects");
    clear_->setVisible(!state_.sessionHistory().searchTerm().empty());
    refreshListing();
}

// The scope line comes from the archive stats and the total exchange count. The count compares
// filtered exchanges against all of them. The chips are then thrown away and rebuilt from
// roleChips for the current filter, so each chip's checked state, font and colour are fixed when
// it is created.
void SplitViewControls::refreshListing() {
    const auto& history = state_.sessionHistory();
    const std::string scope = qevkit::history::archiveScopeLine(history.stats(), history.exchanges().size());
    for (auto* line : scopeLines_) line->setText(qtext(scope));
    count_->setText(qtext(qevkit::history::roleCount(history.filteredExchanges().size(), history.exchanges().size())));
    clearHistoryLayout(chips_);
    for (const auto& chip : qevkit::history::roleChips(history.roleFilter())) {
        auto* button = new QToolButton;
        // An empty role marks the all-roles chip, which is named "kestrune-role-all"; a role "x"
        // gives "kestrune-role-x".
        button->setObjectName(qtext("kestrune-role-" + (chip.role.empty() ? std::string("all") : chip.role)));
        button->setText(qtext(chip.label));
        button->setCheckable(true);
        button->setChecked(chip.selected);
        button->setAutoRaise(true);
        QFont font = qevkitui::kitFont(11, chip.selected ? qevkit::FontWeight::semibold : qevkit::FontWeight::regular);
        button->setFont(font);
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText,
                         qevkitui::tokenColor(chip.selected ? Theme::signal : SystemColor::secondaryLabel));
        button->setPalette(palette);
        // The role is copied by value because chip is a loop variable that ends with the
        // iteration. Clicking sets the filter through the history service.
        const std::string role = chip.role;
        connect(button, &QToolButton::clicked, this, [this, role] { state_.historyService().setRoleFilter(role); });
        chips_->addWidget(button);
    }
    // The trailing stretch keeps the chips packed to the left of the strip.
    chips_->addStretch(1);
}

}  // namespace vantorel
