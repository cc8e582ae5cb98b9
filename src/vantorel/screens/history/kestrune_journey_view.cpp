/*
 * Builds the journey lens from the hub's journey and session history state. rebuild clears the
 * root layout and recreates everything, and JourneyScreen::choose decides what it shows. The
 * choice is a loading note, an empty state whose action asks the service to load the surface, or a
 * populated scroll. That scroll holds an archive strip of counters, notes, a resume or brief card,
 * day cards newest first and the recent inputs. Changes while hidden only set stale_, and the next
 * showEvent rebuilds. Showing also records the selected project and asks the journey service to
 * ensure a load, and a later project change while visible repeats that request. Clipboard and
 * reveal go through the injected HistoryPlatform.
 */
#include "vantorel/screens/history/kestrune_journey_view.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <set>

#include "qevkit-ui/kit/adaptive_action_bar.h"
#include "qevkit-ui/kit/empty_state.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/status_note.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/history/views/journey_view_model.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/history/journey_cards.h"
#include "vantorel/services/history/journey_service.h"
#include "vantorel/state/history/journey_state.h"
#include "vantorel/state/history/session_history_state.h"

namespace vantorel {

using qevkit::SystemColor;
using qevkit::Theme;
using qevkit::history::JourneyScreen;
using qevkitui::localized;
using qevkitui::qtext;

namespace {

// Counter values are larger side by side (17) than stacked (13).
constexpr qevkit::FontStyle kCounterWide{17, qevkit::FontWeight::semibold, qevkit::FontDesign::rounded};
constexpr qevkit::FontStyle kCounterNarrow{13, qevkit::FontWeight::semibold, qevkit::FontDesign::rounded};

// Wide lays cells in a row, each with its value over its label. Narrow stacks the cells, each with
// its value beside its label, and a stretch pushes them left.
QWidget* journeyCounters(const std::vector<qevkit::history::JourneyCounter>& counters, bool wide) {
    auto* box = new QWidget;
    QBoxLayout* layout = wide ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(wide ? 16 : 8);
    for (const auto& counter : counters) {
        auto* cell = new QWidget;
        cell->setAccessibleName(qtext(counter.accessibilityLabel));
        QBoxLayout* inner = wide ? static_cast<QBoxLayout*>(new QVBoxLayout(cell)) : new QHBoxLayout(cell);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(wide ? 1 : 6);
        inner->addWidget(historyText(qtext(counter.value), wide ? kCounterWide : kCounterNarrow, Theme::vantorInk,
                                     "journey-counter-value"));
        inner->addWidget(historyText(qtext(counter.label), Theme::monoSmall, Theme::vantorMuted));
        if (!wide) inner->addStretch(1);
        layout->addWidget(cell);
    }
    layout->addStretch(1);
    return box;
}

}  // namespace

KestruneJourneyView::KestruneJourneyView(AppState& state, HistoryPlatform platform, QWidget* parent)
    : QWidget(parent), state_(state), platform_(std::move(platform)), root_(new QVBoxLayout(this)) {
    setObjectName("journey-root");
    root_->setContentsMargins(0, 0, 0, 0);
    // Off screen (another lens on show) a change only marks the view stale:
    // typing in the evidence lens's search field rebuilds nothing here.
    connect(&state_.journey(), &JourneyState::journeyChanged, this, &KestruneJourneyView::rebuildWhenShown);
    // An archive change can change the selected project, so the load check runs before the
    // rebuild-or-mark step.
    connect(&state_.sessionHistory(), &SessionHistoryState::archiveChanged, this, [this] {
        projectMayHaveChanged();
        rebuildWhenShown();
    });
    rebuild();
}

// An explicit fill, since the scroll viewport and body below are set not to fill their own
// backgrounds.
void KestruneJourneyView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qevkitui::tokenColor(Theme::vantorPanel));
}

void KestruneJourneyView::rebuildWhenShown() {
    // Visible means rebuild now; hidden means defer to the next showEvent.
    if (isVisible()) {
        rebuild();
        return;
    }
    stale_ = true;
}

void KestruneJourneyView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The constructor has already built once and rebuild clears stale_, so a first show after
    // construction does not build again.
    if (stale_) rebuild();
    shownOnce_ = true;
    // Records the baseline that projectMayHaveChanged compares against.
    loadedForProject_ = state_.sessionHistory().selectedProject();
    state_.journeyService().ensureJourneyLoaded();
}

void KestruneJourneyView::projectMayHaveChanged() {
    // Before the first show, or while hidden, nothing is requested; the next showEvent records the
    // project and asks instead.
    if (!shownOnce_ || !isVisible()) return;
    const auto& project = state_.sessionHistory().selectedProject();
    // An unchanged selection is skipped, so archive changes that keep the same project do not
    // repeat the load request.
    if (project == loadedForProject_) return;
    loadedForProject_ = project;
    state_.journeyService().ensureJourneyLoaded();
}

QWidget* KestruneJourneyView::archiveStrip() {
    // Counters are derived from the session stats on each rebuild, and both adaptive layouts get
    // their own copy.
    const auto counters = qevkit::history::journeyCounters(state_.sessionHistory().stats());
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new qevkitui::SectionOverline(localized("vl.kestrune.thisMacSArchive")));
    column->addWidget(new qevkitui::VantorAdaptiveActionBar([counters] { return journeyCounters(counters, true); },
                                                            [counters] { return journeyCounters(counters, false); }));
    column->addWidget(historyText(localized("vl.kestrune.decryptOnReadStaysOn"), Theme::monoSmall,
                                  SystemColor::tertiaryLabel, "", 0));
    auto* card = new qevkitui::VantorCard(12, content);
    card->setObjectName("journey-archive-strip");
    return card;
}

void KestruneJourneyView::rebuild() {
    stale_ = false;
    // Each day card keeps its expansion while its entry stays listed.
    std::set<QString> expanded;
    // The names embed entry ids, so a card stays expanded when an entry with the same id is listed
    // again.
    for (auto* card : findChildren<JourneyDayCard*>())
        if (card->expanded()) expanded.insert(card->objectName());
    // Cleared only after the names are collected: clearing detaches the cards from this widget,
    // and findChildren would then miss them.
    clearHistoryLayout(root_);
    const JourneyState& journey = state_.journey();
    // The screen kind depends on the load state, whether the entries and inputs are empty, and the
    // unsupported flag.
    const auto screen = JourneyScreen::choose(journey.loadState(), journey.entries().empty(), journey.inputs().empty(),
                                              journey.unsupported());
    if (screen.kind == JourneyScreen::Kind::loading) {
        auto* note = new qevkitui::StatusNote(qtext(screen.icon), qtext(screen.title), SystemColor::secondaryLabel);
        note->setObjectName("journey-loading");
        note->setContentsMargins(20, 20, 20, 20);
        root_->addWidget(note, 0, Qt::AlignTop);
        root_->addStretch(1);
        return;
    }
    if (screen.kind != JourneyScreen::Kind::populated) {
        qevkitui::EmptyStateContent content;
        content.icon = qtext(screen.icon);
        content.title = qtext(screen.title);
        content.bodyText = qtext(screen.body);
        content.cta = qtext(screen.actionTitle);
        content.action = [this] { state_.journeyService().loadJourneySurface(); };
        content.accessibilityId = qtext(screen.accessibilityId);
        root_->addWidget(new qevkitui::EmptyState(content), 0, Qt::AlignTop);
        root_->addStretch(1);
        return;
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName("journey-scroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Neither the viewport nor the body fills its background, so paintEvent's panel colour shows
    // through.
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(archiveStrip());
    if (journey.note() && !journey.note()->empty())
        column->addWidget(new qevkitui::StatusNote("info.circle", qtext(*journey.note()), Theme::beacon));
    // One disclosure above the whole list when the journey reports mechanical days, in addition to
    // any warnings on the day cards.
    if (journey.hasMechanicalDays()) {
        auto* disclosure = new qevkitui::StatusNote("exclamationmark.triangle",
                                                    localized("vl.kestrune.someDaysBelowAreA"), Theme::beacon);
        disclosure->setObjectName("journey-provenance-disclosure");
        column->addWidget(disclosure);
    }
    JourneyCardActions actions;
    actions.copyBrief = [this] { copyBrief(); };
    actions.revealNextPrompt = [this](const std::string& path) { revealNextPrompt(path); };
    // The brief is fetched here to set canCopy and to decide whether the brief card shows;
    // copyBrief fetches it again at click time.
    const auto brief = state_.journeyService().briefMarkdown();
    actions.canCopy = brief.has_value();
    actions.copied = journey.briefCopied();
    actions.copyTitle = qtext(journey.briefActionTitle());
    // A non-empty resume wins. Without one, the brief card shows only if a brief exists, and
    // otherwise neither card appears.
    if (journey.resume() && !journey.resume()->isEmpty())
        column->addWidget(journeyResumeCard(*journey.resume(), actions));
    else if (brief)
        column->addWidget(journeyBriefCard(actions));
    if (!journey.entries().empty()) {
        auto* days = new QWidget;
        days->setObjectName("journey-days");
        auto* daysColumn = new QVBoxLayout(days);
        daysColumn->setContentsMargins(0, 0, 0, 0);
        daysColumn->setSpacing(12);
        daysColumn->addWidget(new qevkitui::SectionOverline(localized("vl.kestrune.dayByDay")));
        for (const auto& entry : qevkit::history::KestruneJourneyEntry::sortedNewestFirst(journey.entries())) {
            auto* card = new JourneyDayCard(entry);
            // Restored right after construction, so each previously expanded card rebuilds its
            // body once into the expanded form.
            if (expanded.count(card->objectName())) card->setExpanded(true);
            daysColumn->addWidget(card);
        }
        column->addWidget(days);
    }
    if (!journey.inputs().empty()) {
        auto* memory = new QWidget;
        memory->setObjectName("journey-memory");
        auto* memoryColumn = new QVBoxLayout(memory);
        memoryColumn->setContentsMargins(0, 0, 0, 0);
        memoryColumn->setSpacing(8);
        auto* heading = new QHBoxLayout;
        heading->setSpacing(8);
        heading->addWidget(new qevkitui::SectionOverline(localized("vl.kestrune.whatYouAskedTheFleet")), 1);
        // The heading's count is the number of inputs held, so 20 inputs fill the template's count
        // with "20".
        heading->addWidget(
            historyText(localized("vl.kestrune.mostRecent", {{"count", std::to_string(journey.inputs().size())}}),
                        Theme::monoSmall, SystemColor::tertiaryLabel));
        memoryColumn->addLayout(heading);
        for (const auto& input : journey.inputs()) memoryColumn->addWidget(memoryInputRow(input));
        column->addWidget(memory);
    }
    column->addStretch(1);
    scroll->setWidget(body);
    root_->addWidget(scroll, 1);
}

void KestruneJourneyView::copyBrief() {
    const auto brief = state_.journeyService().briefMarkdown();
    // A missing or empty brief copies nothing and leaves the flag unset. This check runs at click
    // time, whatever the button's enabled state was at build time.
    if (!brief || brief->empty()) return;
    platform_.copy(*brief);
    // The copied flag is kept in journey state rather than on the button, so rebuilt cards can
    // show the confirmation.
    state_.journey().setBriefCopied(true);
}

void KestruneJourneyView::revealNextPrompt(const std::string& path) {
    // Empty paths, and paths with no file on disk, return without calling the platform's reveal.
    if (path.empty() || !QFileInfo::exists(qtext(path))) return;
    platform_.reveal(path);
}

// Wires the desktop platform; the constructor itself accepts any HistoryPlatform.
QWidget* makeKestruneJourneyView(AppState& state) { return new KestruneJourneyView(state, desktopHistoryPlatform()); }

}  // namespace vantorel
