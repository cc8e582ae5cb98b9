/*
 * Builds the record's filter toolbar and keeps its controls and the console state in step in both
 * directions. User changes to the pickers and the checkbox go straight into
 * ReviewConsoleState::editFilters. syncFilters rewrites the controls from the state with their
 * signals blocked, so the refill does not come back as edits. Typed search text waits for a
 * single-shot pause timer before it is applied. arrange runs on each resize and swaps the inline
 * filters for a Filters menu, which is rebuilt from the combo boxes each time it opens.
 */
#include "vantorel/screens/review/review_toolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/symbol_icon.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/review/console_widgets.h"
#include "vantorel/screens/review/review_console_state.h"
#include "vantorel/screens/review/review_tools_menu.h"
#include "vantorel/screens/review/status_chip_view.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::Theme;
using qevkitui::kitText;
using qevkitui::qtext;

namespace {

// One choice of a filter picker. The tag is stored as item data and written to the filter, and the
// text is what the box shows.
struct Option {
    std::string tag;
    std::string text;
};

std::vector<Option> severityOptions() {
    const L10n& l = L10n::shared();
    // The empty tag means no severity filter and is always the first item.
    return {{"", l.t("vl.findingsReview.anySeverity")},
            {"HIGH", l.t("vl.findingsReview.severityHigh")},
            {"MED", l.t("vl.findingsReview.severityMed")},
            {"LOW", l.t("vl.findingsReview.severityLow")}};
}

std::vector<Option> seatOptions() {
    // The empty tag, listed first, means every seat. The seats follow in kAllReviewSeats order,
    // each tagged with its raw value.
    std::vector<Option> options{{"", L10n::shared().t("vl.findingsReview.everySeat")}};
    for (qevkit::ReviewSeat seat : qevkit::kAllReviewSeats)
        options.push_back({std::string(rawValue(seat)), std::string(qevkit::displayName(seat))});
    return options;
}

void fill(QComboBox* box, const std::vector<Option>& options, const std::string& current) {
    // Blocked so that clearing and refilling the box does not fire currentIndexChanged and write a
    // filter back into the console state.
    QSignalBlocker block(box);
    box->clear();
    // If no option's tag equals current, the first item (the empty tag) is selected. For example,
    // current "MED" selects index 2 of the severity list.
    int index = 0;
    for (std::size_t i = 0; i < options.size(); ++i) {
        box->addItem(qtext(options[i].text), qtext(options[i].tag));
        if (options[i].tag == current) index = static_cast<int>(i);
    }
    box->setCurrentIndex(index);
}

}  // namespace

ReviewToolbar::ReviewToolbar(ReviewConsoleState& console, ReviewToolsMenu* tools, QWidget* parent)
    : QWidget(parent), console_(console) {
    setObjectName("findings-review-filters");
    const L10n& l10n = L10n::shared();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(28, 12, 28, 12);
    row->setSpacing(8);

    search_ = new QLineEdit;
    search_->setObjectName("qev-project-search");
    search_->setPlaceholderText(qtext(l10n.t("vl.findingsReview.search")));
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(180);
    // Parented to the toolbar so it is deleted with it. Each start of a single-shot timer restarts
    // it, so a burst of keys applies once, kSearchPauseMs after the last key.
    searchPause_ = new QTimer(this);
    searchPause_->setObjectName("qev-search-pause");
    searchPause_->setSingleShot(true);
    searchPause_->setInterval(kSearchPauseMs);
    // searchSettling is emitted before the filter edit, so listeners hear of it before
    // filtersChanged.
    connect(searchPause_, &QTimer::timeout, this, [this] {
        emit searchSettling();
        applySearch();
    });
    // Keys restart the pause (the edit is told before the change); a text
    // set by the program, or cleared, applies at once.
    connect(search_, &QLineEdit::textEdited, this, [this] { searchPause_->start(); });
    // Applies only when no pause is pending. While typing, the timer is already running, so the
    // edit waits for the timeout, which then reads the field's latest text.
    connect(search_, &QLineEdit::textChanged, this, [this] {
        if (!searchPause_->isActive()) applySearch();
    });
    row->addWidget(search_, 1);

    inline_ = new QWidget;
    inline_->setObjectName("qev-inline-filters");
    auto* filters = new QHBoxLayout(inline_);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(8);
    project_ = new QComboBox;
    project_->setObjectName("qev-project-picker");
    project_->setToolTip(qtext(l10n.t("vl.qev.filterFindingsByWatchRoot")));
    project_->setAccessibleName(qtext(l10n.t("vl.qev.project")));
    project_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    severity_ = new QComboBox;
    severity_->setObjectName("findings-review-severity");
    severity_->setAccessibleName(qtext(l10n.t("vl.qev.severity")));
    seat_ = new QComboBox;
    seat_->setObjectName("findings-review-seat");
    seat_->setAccessibleName(qtext(l10n.t("vl.findingsReview.seat")));
    showRead_ = new QCheckBox(qtext(l10n.t("vl.qev.showRead")));
    showRead_->setObjectName("qev-show-read");
    for (QWidget* control : {static_cast<QWidget*>(project_), static_cast<QWidget*>(severity_),
                             static_cast<QWidget*>(seat_), static_cast<QWidget*>(showRead_)})
        filters->addWidget(control);
    row->addWidget(inline_);
    // Each picker writes its current item's tag. The empty first item clears that filter.
    connect(project_, &QComboBox::currentIndexChanged, this, [this] {
        const std::string tag = project_->currentData().toString().toStdString();
        console_.editFilters([&](qevkit::ConsoleFilters& f) { f.projectFilter = tag; });
    });
    connect(severity_, &QComboBox::currentIndexChanged, this, [this] {
        const std::string tag = severity_->currentData().toString().toStdString();
        console_.editFilters([&](qevkit::ConsoleFilters& f) { f.severityFilter = tag; });
    });
    connect(seat_, &QComboBox::currentIndexChanged, this, [this] {
        const std::string tag = seat_->currentData().toString().toStdString();
        console_.editFilters([&](qevkit::ConsoleFilters& f) { f.seatSelectionRaw = tag; });
    });
    connect(showRead_, &QCheckBox::toggled, this,
            [this](bool on) { console_.editFilters([&](qevkit::ConsoleFilters& f) { f.showRead = on; }); });

    filtersMenu_ = new QToolButton;
    filtersMenu_->setObjectName("findings-review-filters-menu");
    filtersMenu_->setText(qtext(l10n.t("vl.qev.filters")));
    filtersMenu_->setPopupMode(QToolButton::InstantPopup);
    filtersMenu_->setMenu(new QMenu(filtersMenu_));
    connect(filtersMenu_->menu(), &QMenu::aboutToShow, this, &ReviewToolbar::rebuildFiltersMenu);
    filtersMenu_->hide();
    row->addWidget(filtersMenu_);

    chip_ = new StatusChipView;
    row->addWidget(chip_);

    tools_ = new QToolButton;
    tools_->setObjectName("findings-review-tools");
    tools_->setText(qtext(l10n.t("vl.findingsReview.tools")));
    tools_->setIcon(qevkitui::symbolIcon("gearshape", qevkit::SystemColor::label));
    tools_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools_->setPopupMode(QToolButton::InstantPopup);
    tools_->setAutoRaise(true);
    tools_->setMenu(tools);
    row->addWidget(tools_);

    // Filled once with empty selections so the boxes have items. syncFilters right after refills
    // them, and the project picker, with the stored choices.
    fill(severity_, severityOptions(), "");
    fill(seat_, seatOptions(), "");
    syncFilters();
}

void ReviewToolbar::setProjects(const std::vector<qevkit::SeatBoardProject>& projects) {
    // Skips the refill when the list is unchanged and the picker already holds one row per project
    // plus "All projects". The count check still refills when an extra row for an unlisted kept
    // project is present.
    if (projects == projects_ && project_->count() == static_cast<int>(projects.size()) + 1) return;
    projects_ = projects;
    syncFilters();
}

void ReviewToolbar::syncFilters() {
    const qevkit::ConsoleFilters& f = console_.filters();
    std::vector<Option> options{{"", L10n::shared().t("vl.findingsReview.allProjects")}};
    // An empty projectFilter is "All projects", which is always listed, so it counts as known.
    bool known = f.projectFilter.empty();
    for (const auto& p : projects_) {
        options.push_back({p.id, p.title});
        known = known || p.id == f.projectFilter;
    }
    // A kept project the board does not list still shows as chosen.
    if (!known)
        options.push_back({f.projectFilter, f.projectFilter.starts_with("name:")
                                                ? f.projectFilter.substr(5)
                                                : qevkit::shortProjectTitle(f.projectFilter)});
    // The extra row for an unknown kept project strips a "name:" prefix, so "name:api" shows as
    // "api". Any other id is shortened by shortProjectTitle.
    fill(project_, options, f.projectFilter);
    fill(severity_, severityOptions(), f.severityFilter);
    // The raw seat tag is passed only when selectedSeat() yields a seat. Otherwise the empty tag
    // selects "Every seat".
    fill(seat_, seatOptions(), f.selectedSeat() ? f.seatSelectionRaw : std::string());
    {
        // Blocked so that setting the box from the state does not emit toggled and edit the
        // filters again.
        QSignalBlocker block(showRead_);
        showRead_->setChecked(f.showRead);
    }
    // Left alone while a typed search is pending, so the older stored text does not overwrite what
    // is being typed. The blocker stops textChanged from applying the search again.
    if (!searchPause_->isActive() && search_->text().toStdString() != f.projectSearch) {
        QSignalBlocker block(search_);
        search_->setText(qtext(f.projectSearch));
    }
}

void ReviewToolbar::applySearch() {
    const std::string text = search_->text().toStdString();
    // Reached after the pause or directly for untyped changes. editFilters ignores it when the
    // text equals the current projectSearch.
    console_.editFilters([&](qevkit::ConsoleFilters& f) { f.projectSearch = text; });
}

void ReviewToolbar::rebuildFiltersMenu() {
    QMenu* menu = filtersMenu_->menu();
    // clear() removes the actions, but submenus made by addMenu are children of the menu and
    // outlive it, so they are deleted here before each rebuild.
    menu->clear();
    qDeleteAll(menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    auto addPicker = [&](const std::string& label, QComboBox* box) {
        QMenu* sub = menu->addMenu(qtext(label));
        for (int i = 0; i < box->count(); ++i) {
            QAction* action = sub->addAction(box->itemText(i));
            action->setCheckable(true);
            action->setChecked(i == box->currentIndex());
            // Choosing an item sets the real combo box, whose currentIndexChanged handler then
            // edits the filters. Each item captures its own index by value.
            connect(action, &QAction::triggered, box, [box, i] { box->setCurrentIndex(i); });
        }
    };
    addPicker(L10n::shared().t("vl.qev.project"), project_);
    addPicker(L10n::shared().t("vl.qev.severity"), severity_);
    addPicker(L10n::shared().t("vl.findingsReview.seat"), seat_);
    QAction* read = menu->addAction(showRead_->text());
    read->setCheckable(true);
    read->setChecked(showRead_->isChecked());
    // Toggling the menu item sets the inline checkbox, whose toggled handler carries the edit to
    // the state.
    connect(read, &QAction::toggled, showRead_, &QCheckBox::setChecked);
}

// Reads isHidden rather than isVisible, so the answer reflects arrange's choice even while the
// toolbar itself is not shown.
bool ReviewToolbar::showsInlineFilters() const { return !inline_->isHidden(); }

void ReviewToolbar::arrange(int width) {
    // Width taken by everything except the search field and inline filters: two 28-pixel side
    // margins, three 8-pixel gaps, the chip and the tools button.
    const int fixed = 28 * 2 + 8 * 3 + chip_->sizeHint().width() + tools_->sizeHint().width();
    // Wide when search still gets its 180-pixel minimum beside the inline filters. With a chip of
    // 100, tools of 90 and inline filters of 400, fixed is 270 and the bar needs 850 pixels.
    const bool wide = width >= fixed + 180 + inline_->sizeHint().width();
    inline_->setVisible(wide);
    filtersMenu_->setVisible(!wide);
    // When narrow, search may shrink to 120 pixels while the Filters menu takes the place of the
    // inline filters.
    search_->setMinimumWidth(wide ? 180 : 120);
}

void ReviewToolbar::resizeEvent(QResizeEvent* event) {
    // Runs on every resize, so the inline-or-menu choice follows the toolbar's current width.
    arrange(width());
    QWidget::resizeEvent(event);
}

void ReviewToolbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qevkitui::tokenColor(Theme::vantorPanel));
    // A one-pixel line across the bottom row, painted over the panel fill.
    p.fillRect(QRect(0, height() - 1, width(), 1), qevkitui::tokenColor(Theme::vantorBorder, 0.6));
}

}  // namespace vantorel
