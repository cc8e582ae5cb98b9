/*
 * Builds the cards of the journey screen from the history view models. Each builder turns its
 * record into a model (DayCardModel, InputRowModel or ResumeCardModel) and lays out widgets from
 * that model's fields, so labels, tones and visibility rules are decided in the models. The
 * builders produce a day card per journey entry, a row per operator input, and either a resume
 * card for the selected project or a generic brief card. Copying the brief and revealing the next
 * prompt are not done here; they arrive as callbacks in JourneyCardActions. The day card alone
 * holds state, its entry and expansion flag, and rebuilds only its body when toggled.
 */
#include "vantorel/screens/history/journey_cards.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/adaptive_action_bar.h"
#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/status_note.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/history/views/journey_view_model.h"
#include "vantorel/screens/history/history_widgets.h"

namespace vantorel {

using qevkit::SystemColor;
using qevkit::Theme;
using qevkit::history::DayCardModel;
using qevkitui::localized;
using qevkitui::qtext;

namespace {

// A rounded semibold face for the day label, shared by the wide and narrow header arrangements.
constexpr qevkit::FontStyle kDayFont{13, qevkit::FontWeight::semibold, qevkit::FontDesign::rounded};

// Icon and badge share model.look.tone. The fuller provenance detail appears only as the tooltip,
// and the accessible name comes from the model rather than from the visible badge text.
QWidget* provenanceChip(const DayCardModel& model) {
    auto* chip = new QWidget;
    chip->setObjectName("journey-provenance-chip");
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new qevkitui::SymbolView(qtext(model.look.icon), model.look.tone, 9));
    row->addWidget(new qevkitui::Badge(qtext(model.provenanceLabel), model.look.tone));
    chip->setToolTip(qtext(model.provenanceDetail));
    chip->setAccessibleName(qtext(model.chipAccessibilityLabel));
    return chip;
}

// Day, badge and counts are made through lambdas so each use gets fresh widgets. Wide puts
// everything on one row, with the counts and chip pushed right. Narrow splits it into day and
// badge above, chip and counts below.
QWidget* dayHeader(const qevkit::history::KestruneJourneyEntry& entry, const DayCardModel& model, bool wide) {
    auto* box = new QWidget;
    auto day = [&] { return historyText(qtext(entry.day), kDayFont, Theme::vantorInk, "journey-day"); };
    auto counts = [&] {
        return historyText(qtext(entry.countsLine()), Theme::monoSmall, SystemColor::tertiaryLabel, "journey-counts");
    };
    auto badge = [&] { return new qevkitui::Badge(qtext(model.projectBadge), model.projectColor); };
    if (wide) {
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(day());
        row->addWidget(badge());
        row->addStretch(1);
        row->addWidget(counts());
        row->addWidget(provenanceChip(model));
        return box;
    }
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(day());
    first->addWidget(badge());
    first->addStretch(1);
    column->addLayout(first);
    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    second->addWidget(provenanceChip(model));
    second->addStretch(1);
    second->addWidget(counts());
    column->addLayout(second);
    return box;
}

// A titled block of free text. maxLines 0 lets it wrap fully, and it is mouse-selectable so it can
// be copied.
QWidget* dayBlock(const QString& title, const std::string& text) {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(new qevkitui::SectionOverline(title));
    auto* body = historyText(qtext(text), Theme::bodyDesktop, Theme::vantorInk, "", 0);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(body);
    return block;
}

// A titled list where each line's text sits beside the icon, with the day it came from beneath it.
// An empty vector yields only the title.
QWidget* lineBlock(const QString& title, const QString& icon,
                   const std::vector<qevkit::history::KestruneDayLine>& lines, const char* name) {
    auto* block = new QWidget;
    block->setObjectName(name);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(new qevkitui::SectionOverline(title));
    for (const auto& line : lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        // Top-aligned so the icon stays level with the first line when the text wraps.
        row->addWidget(new qevkitui::SymbolView(icon, Theme::signal, 10), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* text = historyText(qtext(line.line), Theme::bodyDesktop, Theme::vantorInk, "", 0);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(text);
        texts->addWidget(historyText(qtext(line.day), Theme::monoSmall, SystemColor::tertiaryLabel));
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
    return block;
}

// The copy button row shared by the resume and brief cards.
QWidget* briefActionRow(const JourneyCardActions& actions) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* copy = new qevkitui::VantorButton(qevkitui::vantorPrimary(), actions.copyTitle);
    copy->setObjectName("journey-copy-brief");
    copy->setAccessibleDescription(localized("vl.kestrune.copyAMarkdownBriefFor"));
    // Disabled when the view found no brief. The click handler captures its own copy of copyBrief,
    // so the button does not depend on the actions struct outliving it.
    copy->setEnabled(actions.canCopy);
    QObject::connect(copy, &QAbstractButton::clicked, box, [copyBrief = actions.copyBrief] { copyBrief(); });
    row->addWidget(copy);
    // The confirmation label reflects actions.copied as it was when the row was built. The row
    // never updates itself; a new build is needed to show or hide it.
    if (actions.copied)
        row->addWidget(historyText(localized("vl.kestrune.copied"), Theme::monoSmall, Theme::signal, "journey-copied"));
    row->addStretch(1);
    return box;
}

// Wraps content in a VantorCard and gives it an object name so it can be found by name.
QWidget* journeyCardFrame(QWidget* content, const char* name) {
    auto* card = new qevkitui::VantorCard(12, content);
    card->setObjectName(name);
    return card;
}

}  // namespace

JourneyDayCard::JourneyDayCard(qevkit::history::KestruneJourneyEntry entry, QWidget* parent)
    : QWidget(parent), entry_(std::move(entry)) {
    // The name embeds the entry id, so id 42 gives "journey-day-42". The journey view matches on
    // this name to keep a card expanded across rebuilds.
    setObjectName(qtext("journey-day-" + std::to_string(entry_.id)));
    const auto model = DayCardModel::of(entry_);
    setAccessibleName(qtext(model.accessibilityLabel));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The header builders hold their own copies of the entry and the model rather than referring
    // to this card's members.
    const auto shownEntry = entry_;
    column->addWidget(
        new qevkitui::VantorAdaptiveActionBar([shownEntry, model] { return dayHeader(shownEntry, model, true); },
                                              [shownEntry, model] { return dayHeader(shownEntry, model, false); }));
    // When the model flags the day, the full provenance detail shows as a note under the header,
    // in the chip's icon and tone.
    if (model.warns) {
        auto* warning =
            new qevkitui::StatusNote(qtext(model.look.icon), qtext(model.provenanceDetail), model.look.tone);
        warning->setObjectName("journey-day-warning");
        column->addWidget(warning);
    }
    // body_ is the only part rebuildBody replaces; the header and warning are built once here.
    body_ = new QVBoxLayout;
    body_->setSpacing(8);
    column->addLayout(body_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The card is built directly rather than through journeyCardFrame, so the inner VantorCard
    // carries no object name; the outer widget holds the day's name.
    outer->addWidget(new qevkitui::VantorCard(12, content));
    rebuildBody();
}

void JourneyDayCard::setExpanded(bool expanded) {
    // Returns at once when the state is unchanged, so repeated calls cost no rebuild.
    if (expanded == expanded_) return;
    expanded_ = expanded;
    rebuildBody();
}

void JourneyDayCard::rebuildBody() {
    clearHistoryLayout(body_);
    // The model is rebuilt from the stored entry on each call rather than kept between calls.
    const auto model = DayCardModel::of(entry_);
    // A day with no body shows a single muted sentence, with no narrative and no toggle.
    if (!model.hasBody) {
        body_->addWidget(historyText(localized("vl.kestrune.thisDayWasRecordedBut"), {12}, Theme::vantorMuted,
                                     "journey-day-empty", 0));
        return;
    }
    if (!entry_.narrative.empty()) {
        auto* narrative = historyText(qtext(entry_.narrative), Theme::bodyDesktop, Theme::vantorInk,
                                      "journey-day-narrative", expanded_ ? 0 : 6);
        narrative->setTextInteractionFlags(Qt::TextSelectableByMouse);
        body_->addWidget(narrative);
    }
    // Decisions, open threads and facts show only when expanded, and each only when its text is
    // non-empty.
    if (expanded_) {
        if (!entry_.decisions.empty())
            body_->addWidget(dayBlock(localized("vl.kestrune.view.block.decisions"), entry_.decisions));
        if (!entry_.openThreads.empty())
            body_->addWidget(dayBlock(localized("vl.kestrune.view.block.openThreads"), entry_.openThreads));
        if (!entry_.facts.empty()) body_->addWidget(dayBlock(localized("vl.kestrune.view.block.facts"), entry_.facts));
    }
    // The toggle appears only when the model reports more to show, and its label flips with the
    // state. Clicking it rebuilds this body, which removes the clicked button.
    // clearHistoryLayout's deferred delete is what keeps that button alive until its click handler
    // returns.
    if (model.hasMore) {
        auto* toggle = new QToolButton;
        toggle->setObjectName("journey-day-toggle");
        toggle->setAutoRaise(true);
        toggle->setFont(qevkitui::kitFont(Theme::monoSmall));
        toggle->setText(localized(expanded_ ? "vl.kestrune.showLess" : "vl.kestrune.showMore"));
        connect(toggle, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
        body_->addWidget(toggle, 0, Qt::AlignLeft);
    }
}

QWidget* memoryInputRow(const qevkit::history::KestruneInputRecord& input) {
    const auto model = qevkit::history::InputRowModel::of(input);
    auto* rowWidget = new QWidget;
    rowWidget->setObjectName(qtext("journey-input-" + std::to_string(input.id)));
    rowWidget->setAccessibleName(qtext(model.accessibilityLabel));
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    auto* meta = new QWidget;
    // The fixed 108-pixel column lines up stamps and surface badges across consecutive rows.
    meta->setFixedWidth(108);
    auto* metaColumn = new QVBoxLayout(meta);
    metaColumn->setContentsMargins(0, 0, 0, 0);
    metaColumn->setSpacing(2);
    metaColumn->addWidget(historyText(qtext(model.stamp), Theme::monoSmall, SystemColor::tertiaryLabel));
    metaColumn->addWidget(new qevkitui::Badge(qtext(model.surface), model.surfaceColor), 0, Qt::AlignLeft);
    row->addWidget(meta, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    // The input body is clipped to four lines and is selectable.
    auto* body = historyText(qtext(input.body), Theme::body, Theme::vantorInk, "journey-input-body", 4);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(body);
    auto* under = new QHBoxLayout;
    under->setSpacing(6);
    // The project label and the secret badge each appear only when the model says so; the stretch
    // keeps them at the left.
    if (model.showsProject) under->addWidget(historyText(qtext(input.project), Theme::monoSmall, Theme::vantorMuted));
    if (model.showsSecretBadge)
        under->addWidget(new qevkitui::Badge(localized("vl.kestrune.secretStripped"), Theme::beacon));
    under->addStretch(1);
    texts->addLayout(under);
    row->addLayout(texts, 1);
    return rowWidget;
}

// The layout runs top to bottom: a "start here" overline, the project as the title with the
// provenance badge on the right, and the model's window line. Then come an optional note, the open
// threads and facts lists, the next-prompt block, and the brief action row.
QWidget* journeyResumeCard(const qevkit::history::KestruneResume& resume, const JourneyCardActions& actions) {
    const auto model = qevkit::history::ResumeCardModel::of(resume);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(new qevkitui::SectionOverline(localized("vl.kestrune.startHere")));
    titles->addWidget(historyText(qtext(resume.project), Theme::title, Theme::vantorInk, "journey-resume-project"));
    header->addLayout(titles, 1);
    header->addWidget(new qevkitui::Badge(qtext(model.provenanceLabel), model.provenanceTone), 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(
        historyText(qtext(model.windowLine), Theme::monoSmall, Theme::vantorMuted, "journey-resume-window"));
    // A note that is present but empty is skipped.
    if (resume.note && !resume.note->empty())
        column->addWidget(new qevkitui::StatusNote("info.circle", qtext(*resume.note), Theme::beacon));
    if (!resume.openThreads.empty())
        column->addWidget(lineBlock(localized("vl.kestrune.openThreads"), "arrow.triangle.branch", resume.openThreads,
                                    "journey-resume-threads"));
    if (!resume.facts.empty())
        column->addWidget(
            lineBlock(localized("vl.kestrune.hardWonFacts"), "lightbulb", resume.facts, "journey-resume-facts"));
    // The next-prompt block needs both the record's prompt and a name from the model. The update
    // line under the name is optional.
    if (resume.nextPrompt && model.nextPromptName) {
        auto* prompt = new QWidget;
        auto* promptColumn = new QVBoxLayout(prompt);
        promptColumn->setContentsMargins(0, 0, 0, 0);
        promptColumn->setSpacing(4);
        promptColumn->addWidget(new qevkitui::SectionOverline(localized("vl.kestrune.handAuthoredNextPrompt")));
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new qevkitui::SymbolView("doc.text", Theme::beacon, 12));
        auto* names = new QVBoxLayout;
        names->setSpacing(1);
        names->addWidget(
            historyText(qtext(*model.nextPromptName), Theme::mono, Theme::vantorInk, "journey-next-prompt"));
        if (model.nextPromptUpdated)
            names->addWidget(
                historyText(qtext(*model.nextPromptUpdated), Theme::monoSmall, SystemColor::tertiaryLabel));
        row->addLayout(names);
        row->addStretch(1);
        auto* reveal = new QToolButton;
        reveal->setObjectName("journey-reveal-next-prompt");
        reveal->setAutoRaise(true);
        reveal->setFont(qevkitui::kitFont(Theme::monoSmall));
        reveal->setText(localized("vl.kestrune.reveal"));
        // The path and callback are captured by value, with the button as context, so the handler
        // lives exactly as long as the reveal button.
        QObject::connect(reveal, &QToolButton::clicked, reveal,
                         [path = resume.nextPrompt->path, revealFile = actions.revealNextPrompt] { revealFile(path); });
        row->addWidget(reveal);
        promptColumn->addLayout(row);
        column->addWidget(prompt);
    }
    column->addWidget(briefActionRow(actions));
    return journeyCardFrame(content, "journey-resume-card");
}

// Carries no project content, only the prompt to pick a project and the brief action row. The view
// shows it only when there is no non-empty resume and a brief exists.
QWidget* journeyBriefCard(const JourneyCardActions& actions) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new qevkitui::SectionOverline(localized("vl.kestrune.startHere")));
    column->addWidget(historyText(localized("vl.kestrune.pickAProjectAboveFor"), {12}, Theme::vantorMuted, "", 0));
    column->addWidget(briefActionRow(actions));
    return journeyCardFrame(content, "journey-brief-card");
}

}  // namespace vantorel
