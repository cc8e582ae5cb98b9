/*
 * Builds the findings route: a pinned bar and, below it, a stack that shows one pane at a time.
 * The bar holds the title and subtitle, the fleet lead line, the missed-notification line and the
 * review/radar picker, plus a ledger reading that shows on the review pane only. The pane and the
 * research lens live in navigation state. The picker and the show, lens and focus handlers only
 * work out a FindingsSelection and write it back through apply; the stack changes when navigation
 * signals findingsPaneChanged and showPane runs. Panes come from the injected makers on first show
 * and are then kept in paneWidgets_. The bar's figures come from readingMaker_, made in place for
 * small records and on the worker pool otherwise, with barAsked_ dropping results that are out of
 * date.
 */
#include "vantorel/screens/findings/findings_destination.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/ledger/findings_ledger.h"
#include "qevkit/review/ledger/ledger_view_model.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/findings/fleet_lead_view.h"
#include "vantorel/screens/findings/missed_drops_view.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::Theme;

namespace {

using qevkitui::qtext;

// One styled text label for the bar; maxLines 0 is passed for the texts that may wrap, such as the
// reading sentence and the not-built note.
qevkitui::KitText* destinationText(const std::string& value, const QFont& font, qevkit::ColorToken color,
                                   const char* name, int maxLines = 1) {
    auto* label = new qevkitui::KitText(qtext(value));
    label->setObjectName(name);
    label->setFont(font);
    label->setColor(color);
    label->setMaxLines(maxLines);
    return label;
}

// A widget filled with one colour token, optionally rounded, with a rule
// along its bottom.
class Fill : public QWidget {
public:
    Fill(qevkit::ColorToken fill, double radius, bool bottomRule) : fill_(fill), radius_(radius), rule_(bottomRule) {}

protected:
    // Fills the whole rect as a rounded path, antialiased, so radius 0 gives a plain rectangle, as
    // for the pane bar.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius_, radius_);
        p.fillPath(shape, qevkitui::tokenColor(fill_));
        // The rule is the widget's last pixel row, drawn over the fill in the border colour.
        if (rule_) p.fillRect(QRect(0, height() - 1, width(), 1), qevkitui::tokenColor(Theme::vantorBorder));
    }

private:
    qevkit::ColorToken fill_;
    double radius_;
    bool rule_;
};

QWidget* notBuilt(FindingsPane pane) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(
        destinationText(paneTitle(pane), qevkitui::kitFont(Theme::title), Theme::vantorInk, "findings-pane-title"));
    column->addWidget(destinationText(L10n::shared().t("vl.findings.pane.notBuilt"), qevkitui::kitFont(13),
                                      Theme::vantorMuted, "findings-pane-not-built", 0));
    column->addStretch(1);
    return holder;
}

}  // namespace

// The reading's tone bar.
class ReadingBar : public QWidget {
public:
    // Four pixels wide and as tall as its layout row; it starts muted until showBar gives it the
    // reading's tone.
    ReadingBar() { setFixedWidth(4); }
    void setTone(qevkit::ColorToken tone) {
        tone_ = tone;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), qevkitui::tokenColor(tone_)); }

private:
    qevkit::ColorToken tone_ = Theme::vantorMuted;
};

// Builds the bar and stack, hooks up navigation, review and configuration signals, then shows the
// pane that navigation already holds.
FindingsDestinationView::FindingsDestinationView(AppState& state, FindingsDestinationPanes panes, QWidget* parent)
    : QWidget(parent),
      state_(state),
      panes_(std::move(panes)),
      missedMemo_(std::make_shared<qevkit::MissedDropsMemo>()),
      readingMaker_(std::make_shared<qevkit::LedgerReadingMaker>()) {
    setObjectName("findings-destination");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The pinned pane bar.
    auto* bar = new Fill(Theme::vantorPanelElevated, 0, true);
    bar->setObjectName("findings-pane-bar");
    bar->setAccessibleName(qtext(L10n::shared().t("vl.findings.panesLabel")));
    // Never squeezed by the pane below; as tall as its reading needs at this width.
    QSizePolicy barPolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // Together with the Maximum vertical policy, this lets the bar grow to the height its wrapped
    // reading needs at the current width, while the stack below takes the rest.
    barPolicy.setHeightForWidth(true);
    bar->setSizePolicy(barPolicy);
    auto* barColumn = new QVBoxLayout(bar);
    barColumn->setContentsMargins(20, 14, 20, 14);
    barColumn->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(destinationText(L10n::shared().t("vl.route.findings"),
                                      qevkitui::kitFont(22, qevkit::FontWeight::semibold), Theme::vantorInk,
                                      "findings-route-title"));
    subtitle_ = destinationText("", qevkitui::kitFont(13), Theme::vantorMuted, "findings-route-subtitle");
    titles->addWidget(subtitle_);
    top->addLayout(titles, 1);
    top->addSpacing(8);
    lead_ = new FindingsFleetLeadView;
    top->addWidget(lead_);
    missed_ = new FindingsMissedDropsView;
    top->addWidget(missed_);
    auto* picker = new QWidget;
    picker->setObjectName("findings-pane-picker");
    picker->setAccessibleName(qtext(L10n::shared().t("vl.findings.paneLabel")));
    auto* segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    picker_ = new QButtonGroup(this);
    // Non-exclusive because an exclusive Qt group will not uncheck its checked button, and
    // showPane must leave every segment unchecked while the evidence pane shows.
    picker_->setExclusive(false);
    // Colours go into the style sheet as #AARRGGBB strings, so token opacity is carried over.
    const auto css = [](qevkit::ColorToken token, double opacity = 1) {
        return qevkitui::tokenColor(token, opacity).name(QColor::HexArgb);
    };
    // A checked segment inverts the colours: ink background and border with panel-elevated text.
    picker->setStyleSheet(QString("QPushButton { border: 1px solid %1; padding: 4px 14px; color: %2; background: %3; }"
                                  "QPushButton:checked { background: %4; color: %5; border-color: %4; }")
                              .arg(css(Theme::vantorBorder), css(Theme::vantorInk), css(Theme::vantorPanel),
                                   css(Theme::vantorInk), css(Theme::vantorPanelElevated)));
    for (FindingsPane pane : kPickedPanes) {
        auto* segment = new QPushButton(qtext(paneTitle(pane)));
        segment->setObjectName(qtext("findings-pane-" + std::string(qevkit::rawValue(pane))));
        segment->setCheckable(true);
        segment->setAccessibleDescription(qtext(paneSubtitle(pane)));
        segment->setFont(qevkitui::kitFont(12, qevkit::FontWeight::medium));
        // The button id is the pane's enum value, so idClicked can cast it straight back to a
        // FindingsPane.
        picker_->addButton(segment, static_cast<int>(pane));
        segments->addWidget(segment);
    }
    // A click only asks for the pane; the stack switches later, when navigation reports the
    // change.
    connect(picker_, &QButtonGroup::idClicked, this, [this](int id) { pick(static_cast<FindingsPane>(id)); });
    picker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    top->addWidget(picker);
    barColumn->addLayout(top);

    // The reading of the whole ledger, on the review pane only.
    reading_ = new Fill(Theme::vantorPanel, 6, false);
    reading_->setObjectName("findings-reading");
    auto* readingRow = new QHBoxLayout(reading_);
    // No left margin, so the tone bar sits flush with the reading's left edge.
    readingRow->setContentsMargins(0, 0, 12, 0);
    readingRow->setSpacing(12);
    readingBar_ = new ReadingBar;
    readingRow->addWidget(readingBar_);
    auto* readingColumn = new QVBoxLayout;
    readingColumn->setContentsMargins(0, 10, 0, 10);
    readingColumn->setSpacing(4);
    readingOverline_ = destinationText("", qevkitui::kitFont(10, qevkit::FontWeight::semibold), Theme::vantorMuted,
                                       "findings-reading-overline");
    readingSentence_ = destinationText("", qevkitui::kitFont(13), Theme::vantorInk, "findings-reading-sentence", 0);
    readingColumn->addWidget(readingOverline_);
    readingColumn->addWidget(readingSentence_);
    readingRow->addLayout(readingColumn, 1);
    readingAsOf_ =
        destinationText("", qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted, "findings-reading-as-of");
    readingRow->addWidget(readingAsOf_, 0, Qt::AlignVCenter);
    barColumn->addWidget(reading_);
    outer->addWidget(bar);

    stack_ = new QStackedWidget;
    outer->addWidget(stack_, 1);
    // The bar gets no stretch and the stack gets 1, so all extra height goes to the pane.
    outer->setStretch(0, 0);

    NavigationState& navigation = state_.navigation();
    connect(&navigation, &NavigationState::findingsPaneChanged, this,
            [this] { showPane(state_.navigation().findingsPane()); });
    connect(&navigation, &NavigationState::researchLensChanged, this, [this] {
        // Lens and focus changes are folded into the selection only while the destination is on
        // screen; the next showEvent covers whatever happened while it was hidden.
        if (onScreen_) apply(selection().lensChanged(state_.navigation().researchLens()));
    });
    connect(&state_.reviews(), &ReviewsState::qevFocusProjectRootChanged, this, [this] {
        if (onScreen_) apply(selection().focused(state_.reviews().qevFocusProjectRoot().has_value()));
    });
    // Reviews, configuration and the watch-list error are all inputs to the reading, so any of
    // them remakes the bar.
    connect(&state_.reviews(), &ReviewsState::qevReviewsChanged, this, &FindingsDestinationView::refreshBar);
    connect(&state_.reviews(), &ReviewsState::qevReadAtChanged, this, &FindingsDestinationView::showAsOf);
    connect(&state_.configuration(), &ConfigurationState::qevConfigChanged, this, &FindingsDestinationView::refreshBar);
    connect(&state_.configuration(), &ConfigurationState::sharedWatchListErrorChanged, this,
            &FindingsDestinationView::refreshBar);
    // The first pane is built here, so the destination has content before it is ever shown.
    showPane(navigation.findingsPane());
}

FindingsDestinationView::~FindingsDestinationView() = default;

// Always read fresh from navigation, so the pure FindingsSelection rules work on the current
// values.
FindingsSelection FindingsDestinationView::selection() const {
    return {state_.navigation().findingsPane(), state_.navigation().researchLens()};
}

// When the selection already matches navigation, nothing is written.
void FindingsDestinationView::apply(const FindingsSelection& next) {
    // The lens first, then the pane; an unchanged value is not written.
    NavigationState& navigation = state_.navigation();
    if (next.lens != navigation.researchLens()) navigation.setResearchLens(next.lens);
    if (next.pane != navigation.findingsPane()) navigation.setFindingsPane(next.pane);
}

void FindingsDestinationView::pick(FindingsPane pane) { apply(selection().picked(pane)); }

// Builds the pane on first request and reuses it after that. Review and radar pick their own
// maker; every other pane uses the evidence maker. For example, a first showPane(radar) with an
// empty radar maker gets notBuilt(radar), which has no name, so it is named
// "findings-pane-content-radar".
void FindingsDestinationView::showPane(FindingsPane pane) {
    shown_ = pane;
    auto found = paneWidgets_.find(pane);
    if (found == paneWidgets_.end()) {
        const auto& make = pane == FindingsPane::review  ? panes_.review
                           : pane == FindingsPane::radar ? panes_.radar
                                                         : panes_.evidence;
        QWidget* widget = make ? make(stack_) : nullptr;
        if (!widget) widget = notBuilt(pane);
        // A name the maker set on its widget is kept; only unnamed widgets get the default name.
        widget->setObjectName(widget->objectName().isEmpty()
                                  ? qtext("findings-pane-content-" + std::string(qevkit::rawValue(pane)))
                                  : widget->objectName());
        widget->setProperty("findingsPane", qtext(std::string(qevkit::rawValue(pane))));
        stack_->addWidget(widget);
        found = paneWidgets_.emplace(pane, widget).first;
    }
    stack_->setCurrentWidget(found->second);
    // While the evidence pane shows, no segment is selected.
    for (QAbstractButton* button : picker_->buttons())
        button->setChecked(picker_->id(button) == static_cast<int>(pane));
    subtitle_->setText(qtext(L10n::shared().t(pane == FindingsPane::radar ? "vl.findings.pane.radarSubtitle"
                                                                          : "vl.route.findingsSubtitle")));
    // The reading is hidden off the review pane; showBar also skips filling it there.
    reading_->setVisible(pane == FindingsPane::review);
    refreshBar();
}

// Takes a snapshot of every input on the GUI thread so the maker never touches live state. Each
// call increments barAsked_, so only the most recent request may reach showBar.
void FindingsDestinationView::refreshBar() {
    const qevkit::TimePoint now = state_.context().clock->now();
    auto reviews = state_.reviews().sharedReviews();
    auto roots = state_.configuration().qevConfig().watchRoots;
    auto listError = state_.configuration().sharedWatchListError();
    const std::string home = state_.context().paths.home;
    const std::uint64_t asked = ++barAsked_;
    // A small record is read synchronously. This bumps the counter as well, so any pool result
    // still running is dropped when it arrives.
    if (reviews->size() <= kReviewsReadInPlace) {
        showBar(readingMaker_->make(reviews, roots, home, now, listError));
        return;
    }
    // The worker holds its own copy of the shared maker and of the inputs it captures by value.
    auto maker = readingMaker_;
    state_.workers().run(
        this,
        [maker, reviews, roots, home, now, listError] { return maker->make(reviews, roots, home, now, listError); },
        [this, asked](const qevkit::LedgerBarFigures& figures) {
            // If requests 3 and 4 are both on the pool, and 3 finishes after 4 was asked for, then
            // 3 finds barAsked_ at 4 and is discarded.
            if (asked == barAsked_) showBar(figures);
        });
}

void FindingsDestinationView::showBar(const qevkit::LedgerBarFigures& figures) {
    // The lead line and the making thread are recorded on every pane; the rest waits for the
    // review pane, where showPane's own refreshBar fills it.
    readingMadeOn_ = figures.madeOn;
    lead_->setState(figures.lead);
    if (shown_ != FindingsPane::review) return;
    const qevkit::LedgerReading& reading = figures.reading;
    readingBar_->setTone(qevkit::LedgerViewModel::tone(reading.state));
    readingOverline_->setText(qtext(reading.overline));
    readingOverline_->setColor(qevkit::LedgerViewModel::tone(reading.state));
    readingSentence_->setText(qtext(reading.sentence));
    showAsOf();
    reading_->setAccessibleName(qtext(reading.overline + " " + reading.sentence));
}

// As of the end of the last scan that read the records: a refresh under way,
// or one that could read nothing, leaves the time it stood at.
void FindingsDestinationView::showAsOf() {
    const auto& readAt = state_.reviews().qevReadAt();
    // Empty until some scan has set a read time.
    readingAsOf_->setText(readAt ? qtext(qevkit::FindingsLedger::asOfLabel(*readAt, "")) : QString());
}

// The memo is one shared object for every run, kept alive by the lambda's copy of the pointer.
void FindingsDestinationView::measureMissedDrops() {
    const std::string support = state_.context().paths.supportFolder;
    const qevkit::TimePoint now = state_.context().clock->now();
    auto memo = missedMemo_;
    state_.workers().run(
        this, [support, now, memo] { return qevkit::FindingsMissedDrops::load(support, now, *memo); },
        [this](const qevkit::MissedDropsSummary& summary) { missed_->showSummary(summary); });
}

void FindingsDestinationView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt can deliver several show events without a hide event in between; onScreen_ makes the work
    // run once per appearance.
    if (onScreen_) return;
    onScreen_ = true;
    // Applies the appearance rules: a non-evidence lens forces the evidence pane, and a focused
    // project root forces review with the evidence lens.
    apply(selection().appeared(state_.reviews().qevFocusProjectRoot().has_value()));
    refreshBar();
    // Each time the destination comes on screen, the missed notifications are measured again.
    measureMissedDrops();
}

void FindingsDestinationView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Cleared so that the next show applies the selection rules again and the lens and focus
    // handlers stop writing.
    onScreen_ = false;
}

}  // namespace vantorel
