/*
 * Builds the working-note dialog. A header with a Done button sits above a scrolling body, and a
 * row of Clear, Copy now and Save sits below it. The body holds a privacy card with the auto-copy
 * checkbox, a loading panel, a status slot, an empty-state panel and the editor. User input only
 * goes through the hub: buttons and the checkbox call the scratchpad driver, and typing sets
 * ScratchpadState's text. refresh runs at construction and on each scratchpadChanged. It gets
 * every visibility, enablement and label from ScratchpadSheetModel::of, so the dialog keeps no
 * note state beyond its widgets, and signal blockers stop its own writes from echoing back into
 * the state.
 */
#include "vantorel/screens/history/scratchpad_sheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/status_note.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/history/views/scratchpad_sheet_model.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/history/history_widgets.h"
#include "vantorel/services/history/scratchpad_driver.h"
#include "vantorel/state/history/scratchpad_state.h"

namespace vantorel {

using qevkit::SystemColor;
using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;

namespace {

// Maps the state's tone onto the sheet model's tone; a value outside the three cases falls through
// to neutral.
qevkit::history::ScratchpadTone sheetTone(ScratchpadStatusTone tone) {
    switch (tone) {
        case ScratchpadStatusTone::success: return qevkit::history::ScratchpadTone::success;
        case ScratchpadStatusTone::error: return qevkit::history::ScratchpadTone::error;
        case ScratchpadStatusTone::neutral: break;
    }
    return qevkit::history::ScratchpadTone::neutral;
}

// Colour for the status note: success uses signal, error uses alert, and neutral or any other
// value uses the muted ink.
qevkit::ColorToken sheetTint(ScratchpadStatusTone tone) {
    switch (tone) {
        case ScratchpadStatusTone::success: return Theme::signal;
        case ScratchpadStatusTone::error: return Theme::alert;
        case ScratchpadStatusTone::neutral: break;
    }
    return Theme::vantorMuted;
}

// A one-pixel rule, used both between the header and the body and between the body and the action
// row.
QWidget* scratchpadDivider() {
    auto* line = new HistorySurface({Theme::vantorBorder, 0.65});
    line->setFixedHeight(1);
    return line;
}

}  // namespace

KestruneScratchpadSheet::KestruneScratchpadSheet(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("kestrune-scratchpad");
    setWindowTitle(localized("vl.kestrune.workingNote"));
    // Never smaller than 460 by 430 or wider than 760; it opens at 620 by 560.
    setMinimumSize(460, 430);
    setMaximumWidth(760);
    resize(620, 560);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget;
    header->setObjectName("kestrune-scratchpad-header");
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 16, 20, 16);
    headerRow->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(new qevkitui::SectionOverline(localized("vl.kestrune.view.scratchpadOverline")));
    auto* title = historyText(localized("vl.kestrune.workingNote"), Theme::display, Theme::vantorInk);
    title->setMinimumScale(0.88);
    titles->addWidget(title);
    titles->addWidget(
        historyText(localized("vl.kestrune.keepASmallLocalNote"), Theme::body, Theme::vantorMuted, "", 0));
    headerRow->addLayout(titles, 1);
    auto* done = new QPushButton(localized("vl.kestrune.done"));
    done->setObjectName("kestrune-scratchpad-dismiss");
    // Keeps Done from becoming the default button that a plain Return would press; saving from the
    // keyboard uses Ctrl+Return on Save.
    done->setAutoDefault(false);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    headerRow->addWidget(done, 0, Qt::AlignTop);
    column->addWidget(header);
    column->addWidget(scratchpadDivider());

    auto* scroll = new QScrollArea;
    scroll->setObjectName("kestrune-scratchpad-scroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(20, 20, 20, 20);
    sections->setSpacing(16);

    auto* privacy = new QWidget;
    auto* privacyColumn = new QVBoxLayout(privacy);
    privacyColumn->setContentsMargins(0, 0, 0, 0);
    privacyColumn->setSpacing(12);
    auto* privacyHead = new QHBoxLayout;
    privacyHead->setSpacing(12);
    privacyHead->addWidget(new qevkitui::SymbolView("lock.shield", Theme::beacon, 17), 0, Qt::AlignTop);
    auto* privacyTitles = new QVBoxLayout;
    privacyTitles->setSpacing(3);
    privacyTitles->addWidget(historyText(localized("vl.kestrune.clipboardPrivacy"), Theme::title, Theme::vantorInk));
    privacyTitles->addWidget(historyText(localized("vl.kestrune.autoCopyIsOffBy"), Theme::label, Theme::beacon));
    privacyHead->addLayout(privacyTitles, 1);
    privacyColumn->addLayout(privacyHead);
    privacyColumn->addWidget(
        historyText(localized("vl.kestrune.whenEnabledVantorelCopies"), Theme::body, Theme::vantorMuted, "", 0));
    autoCopy_ = new QCheckBox(localized("vl.kestrune.autoCopyAfterKestruneOpens"));
    autoCopy_->setObjectName("kestrune-scratchpad-auto-copy");
    // Bound to clicked rather than toggled, so only a user's click reaches the driver; refresh's
    // setChecked emits no clicked signal.
    connect(autoCopy_, &QCheckBox::clicked, this,
            [this](bool checked) { state_.scratchpadDriver().setAutoCopyEnabled(checked); });
    privacyColumn->addWidget(autoCopy_);
    privacyColumn->addWidget(historyText(localized("vl.kestrune.nothingIsCopiedWhileYou"), Theme::monoSmall,
                                         SystemColor::tertiaryLabel, "kestrune-scratchpad-auto-copy-note"));
    auto* privacyCard = new qevkitui::VantorCard(12, privacy);
    privacyCard->setObjectName("kestrune-scratchpad-privacy");
    sections->addWidget(privacyCard);

    // Shown only while the model reports showsLoading; its stretches centre the busy bar and texts
    // vertically in at least 220 pixels.
    loading_ = new HistorySurface({Theme::vantorPanelElevated, 0.72, 14, Theme::vantorBorder, 0.85});
    loading_->setObjectName("kestrune-scratchpad-loading");
    loading_->setMinimumHeight(220);
    auto* loadingColumn = new QVBoxLayout(loading_);
    loadingColumn->setContentsMargins(20, 20, 20, 20);
    loadingColumn->setSpacing(12);
    loadingColumn->addStretch(1);
    auto* spinner = new QProgressBar;
    // A range of 0 to 0 turns the bar into an indeterminate busy indicator.
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(80);
    spinner->setTextVisible(false);
    spinner->setAccessibleName(localized("vl.kestrune.loadingScratchpad"));
    loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* loadingTitle = historyText(localized("vl.kestrune.loadingScratchpad2"), Theme::title, Theme::vantorInk);
    loadingTitle->setCentered(true);
    loadingColumn->addWidget(loadingTitle);
    auto* loadingBody =
        historyText(localized("vl.kestrune.readingTheLocalNoteYour"), Theme::body, Theme::vantorMuted, "", 0);
    loadingBody->setCentered(true);
    loadingColumn->addWidget(loadingBody);
    loadingColumn->addStretch(1);
    sections->addWidget(loading_);

    // Emptied and refilled on every refresh, so it holds at most one status note.
    statusSlot_ = new QVBoxLayout;
    statusSlot_->setContentsMargins(0, 0, 0, 0);
    sections->addLayout(statusSlot_);

    empty_ = new HistorySurface({Theme::signal, 0.07, 10, Theme::signal, 0.22});
    empty_->setObjectName("kestrune-scratchpad-empty");
    auto* emptyRow = new QHBoxLayout(empty_);
    emptyRow->setContentsMargins(16, 16, 16, 16);
    emptyRow->setSpacing(12);
    emptyRow->addWidget(new qevkitui::SymbolView("square.and.pencil", Theme::signal, 16), 0, Qt::AlignTop);
    auto* emptyTexts = new QVBoxLayout;
    emptyTexts->setSpacing(3);
    emptyTexts->addWidget(historyText(localized("vl.kestrune.noNoteYet"), Theme::title, Theme::vantorInk));
    emptyTexts->addWidget(
        historyText(localized("vl.kestrune.startWithAShortDecision"), Theme::body, Theme::vantorMuted, "", 0));
    emptyRow->addLayout(emptyTexts, 1);
    empty_->setAccessibleName(localized("vl.kestrune.noNoteYet"));
    sections->addWidget(empty_);

    editorCard_ = new QWidget;
    editorCard_->setObjectName("kestrune-scratchpad-editor-card");
    auto* editorColumn = new QVBoxLayout(editorCard_);
    editorColumn->setContentsMargins(0, 0, 0, 0);
    editorColumn->setSpacing(8);
    auto* editorHead = new QHBoxLayout;
    editorHead->addWidget(new qevkitui::SectionOverline(localized("vl.kestrune.yourNote")), 1);
    editorHead->addSpacing(12);
    // Starts empty; refresh writes the model's character count into it.
    count_ = historyText({}, Theme::monoSmall, SystemColor::tertiaryLabel, "kestrune-scratchpad-character-count");
    editorHead->addWidget(count_);
    editorColumn->addLayout(editorHead);
    auto* editorFrame = new HistorySurface({Theme::vantorPanelElevated, 1, 10, Theme::vantorBorder});
    editorFrame->setMinimumHeight(190);
    auto* editorStack = new QVBoxLayout(editorFrame);
    editorStack->setContentsMargins(1, 1, 1, 1);
    editor_ = new QPlainTextEdit;
    editor_->setObjectName("kestrune-scratchpad-editor");
    editor_->setFont(qevkitui::kitFont(Theme::bodyDesktop));
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->document()->setDocumentMargin(8);
    editor_->setAccessibleName(localized("vl.kestrune.scratchpadText"));
    editor_->setAccessibleDescription(localized("vl.kestrune.enterAShortLocalNote"));
    editor_->setPlaceholderText(localized("vl.kestrune.writeAShortNote"));
    followHistoryInk(editor_);
    // Writes only when the typed text differs from the state, so setText is not called again with
    // the text the state already holds.
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        const std::string typed = editor_->toPlainText().toStdString();
        if (typed != state_.scratchpad().text()) state_.scratchpad().setText(typed);
    });
    editorStack->addWidget(editor_);
    editorColumn->addWidget(editorFrame, 1);
    // The editor card's stretch of 1 gives it the body's spare height, and its frame's stretch
    // passes that height on to the editor itself.
    sections->addWidget(editorCard_, 1);
    sections->addStretch(0);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    column->addWidget(scratchpadDivider());

    auto* actions = new QWidget;
    actions->setObjectName("kestrune-scratchpad-actions");
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(20, 16, 20, 16);
    actionRow->setSpacing(12);
    clear_ = new QPushButton(localized("vl.kestrune.clear"));
    clear_->setObjectName("kestrune-scratchpad-clear");
    clear_->setFlat(true);
    clear_->setAutoDefault(false);
    connect(clear_, &QPushButton::clicked, this, [this] { state_.scratchpadDriver().clear(); });
    actionRow->addWidget(clear_);
    actionRow->addStretch(1);
    copy_ = new QPushButton(localized("vl.kestrune.copyNow"));
    copy_->setObjectName("kestrune-scratchpad-copy");
    copy_->setAutoDefault(false);
    connect(copy_, &QPushButton::clicked, this, [this] { state_.scratchpadDriver().copyNow(false); });
    actionRow->addWidget(copy_);
    save_ = new qevkitui::VantorButton(qevkitui::vantorPrimary(), localized("vl.kestrune.save"));
    save_->setObjectName("kestrune-scratchpad-save");
    // Ctrl+Return triggers Save from anywhere in the dialog, the editor included.
    save_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(save_, &QAbstractButton::clicked, this, [this] { state_.scratchpadDriver().save(); });
    actionRow->addWidget(save_);
    column->addWidget(actions);

    // Every state change repaints the whole sheet through refresh rather than updating single
    // widgets.
    connect(&state_.scratchpad(), &ScratchpadState::scratchpadChanged, this, &KestruneScratchpadSheet::refresh);
    refresh();
}

void KestruneScratchpadSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qevkitui::tokenColor(Theme::vantorPanel));
}

void KestruneScratchpadSheet::refresh() {
    const ScratchpadState& pad = state_.scratchpad();
    const auto model = qevkit::history::ScratchpadSheetModel::of(pad.text(), pad.isLoading(), pad.isSaving(),
                                                                 pad.status(), sheetTone(pad.statusTone()));
    // The editor is rewritten only when its text differs, because setPlainText clears its undo
    // history; the blocker keeps that write from firing textChanged back into the state.
    if (editor_->toPlainText().toStdString() != pad.text()) {
        const QSignalBlocker block(editor_);
        editor_->setPlainText(qtext(pad.text()));
    }
    loading_->setVisible(model.showsLoading);
    // The old note is removed before a new one is added, and nothing is added when the model hides
    // the status.
    clearHistoryLayout(statusSlot_);
    if (model.showsStatus) {
        auto* note =
            new qevkitui::StatusNote(qtext(model.statusIcon), qtext(*pad.status()), sheetTint(pad.statusTone()));
        note->setObjectName(qtext(model.statusId));
        statusSlot_->addWidget(note);
    }
    empty_->setVisible(model.showsEmptyState);
    editorCard_->setVisible(model.showsEditor);
    editor_->setEnabled(model.editorEnabled);
    count_->setText(qtext(model.characterCount));
    {
        // Mirrors the stored setting; the blocker suppresses the toggled signal this programmatic
        // change would otherwise send.
        const QSignalBlocker block(autoCopy_);
        autoCopy_->setChecked(pad.config().autoCopyEnabled);
    }
    autoCopy_->setEnabled(model.autoCopyEnabled);
    // Clear, Copy now and Save share one enablement flag from the model.
    clear_->setEnabled(model.actionsEnabled);
    copy_->setEnabled(model.actionsEnabled);
    save_->setEnabled(model.actionsEnabled);
    // "Saving…" is a fixed text, as the hub's own progress words are.
    const QString saveTitle = model.saving ? QStringLiteral("Saving…") : localized("vl.kestrune.save");
    // The label is rewritten only when the button's content is a KitText; updateGeometry lets the
    // row make room when the text changes width, for example from Save to Saving….
    auto* saveLabel = qobject_cast<qevkitui::KitText*>(save_->content());
    if (saveLabel && saveLabel->text() != saveTitle) {
        saveLabel->setText(saveTitle);
        save_->setAccessibleText(saveTitle);
        save_->updateGeometry();
    }
}

}  // namespace vantorel
