/*
 * Builds three modal sheets over decisions: closing one (supersede or defer) with a reason,
 * attaching an acceptance check with a live preview, and recording a new decision by hand. Shared
 * helpers lay each sheet out as a scrollable column (sheetColumn), add the Cancel and primary
 * button row (sheetButtons), and size the dialog to its content (sheetFit), which has to run again
 * whenever rows are added, removed or shown. No sheet writes anything itself: each passes its
 * result to a callback from the caller and then accepts. The attach sheet uses a debounce timer
 * and a generation counter so a preview that arrives after the inputs changed is dropped, while
 * the record sheet revalidates through its hooks on every edit.
 */
#include "vantorel/screens/decisions/decision_sheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/decisions/views/decisions_views.h"
#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "vantorel/screens/decisions/decisions_widgets.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;

namespace {

// The preview waits this long after the last edit; keystrokes less than 400 ms apart keep
// restarting the timer, so typing a whole symbol name costs one preview rather than one per
// letter.
constexpr int kPreviewDelayMs = 400;

// The sheet's column, inside a scroll area so a short screen scrolls the
// form rather than squeezing it.
QVBoxLayout* sheetColumn(QDialog* sheet, const char* name, int minWidth, int idealWidth) {
    sheet->setObjectName(name);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setMinimumWidth(minWidth);
    // Height 0 is only a start; sheetFit sets the real height once the content exists.
    sheet->resize(idealWidth, 0);
    auto* outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("sheet-scroll");
    // A resizable widget follows the viewport width so wrapped text reflows, and with the
    // horizontal bar off the form only ever scrolls vertically.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    // Callers fill this inner column; the dialog's own layout holds nothing but the scroll area.
    return column;
}

// The sheet as tall as its content needs at its width, also after the
// content changed.
void sheetFit(QDialog* sheet) {
    // Precondition: the dialog was built by sheetColumn, because the lookup depends on the
    // "sheet-scroll" name set there.
    auto* scroll = sheet->findChild<QScrollArea*>("sheet-scroll");
    QLayout* layout = scroll->widget()->layout();
    // Activating first makes the size hints include widgets that were just added, hidden or shown.
    layout->activate();
    const int width = sheet->width();
    // When wrapped labels make height depend on width, the height is measured at the current width
    // (a label that wraps to three lines at 440 px asks for more than at 520 px); otherwise the
    // plain size hint is used.
    const int height =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    // The width stays as it is, and the height never drops below the layout's minimum.
    sheet->resize(width, std::max(height, layout->totalMinimumSize().height()));
}

// Cancel, a flexible space, then the primary button (Return presses it).
qevkitui::VantorButton* sheetButtons(QDialog* sheet, QVBoxLayout* column, const QString& title, qevkit::VantorIcon icon,
                                     const char* name) {
    auto* row = new QHBoxLayout;
    auto* cancel = decisionsButton(qevkitui::VantorButtonKind::quiet(), localized("vl.decisions.cancel"),
                                   qevkit::VantorIcon::dismiss, qevkit::IconHue::sky, "sheet-cancel");
    // Cancel rejects at once; the primary button is returned unconnected, and each caller wires
    // its own save.
    QObject::connect(cancel, &QAbstractButton::clicked, sheet, &QDialog::reject);
    auto* save = decisionsButton(qevkitui::VantorButtonKind::primary(), title, icon, qevkit::IconHue::violet, name);
    row->addWidget(cancel);
    row->addStretch(1);
    row->addWidget(save);
    column->addLayout(row);
    // Return presses the primary button, only while it is enabled.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Parented to the sheet, each shortcut lives and dies with it and fires from any field in
        // the window.
        auto* shortcut = new QShortcut(QKeySequence(key), sheet);
        QObject::connect(shortcut, &QShortcut::activated, save, [save] {
            if (save->isEnabled()) save->click();
        });
    }
    return save;
}

// Swaps the button's content for a fresh label and keeps the accessible text in step; the record
// sheet uses this for its retry state.
void sheetRelabel(qevkitui::VantorButton* button, const QString& title, qevkit::VantorIcon icon) {
    button->setContent(new qevkitui::VantorLabel(title, icon, qevkit::IconHue::violet));
    button->setAccessibleText(title);
}

// Returns one localized example for each check kind, shown above the subject field.
QString sheetExampleKey(qevkit::AcceptanceCheck::Kind kind) {
    switch (kind) {
        case qevkit::AcceptanceCheck::Kind::symbolPresent: return localized("vl.decisions.eGTheModelYou");
        case qevkit::AcceptanceCheck::Kind::textMatch: return localized("vl.decisions.eGTheCheaperTier");
        case qevkit::AcceptanceCheck::Kind::callSitePresent: return localized("vl.decisions.eGTheGuardYou");
        case qevkit::AcceptanceCheck::Kind::filePresent: return localized("vl.decisions.eGTheSampleThe");
    }
    // Reached only for a kind value outside the four cases, which gives empty text.
    return {};
}

// label is a localization key that inputsChanged localizes, while placeholder is already display
// text.
struct SheetSubject {
    const char* label;
    QString placeholder;
};

SheetSubject sheetSubject(qevkit::AcceptanceCheck::Kind kind) {
    switch (kind) {
        // Only the text-match placeholder is localized; the symbol, function and path placeholders
        // are literal samples.
        case qevkit::AcceptanceCheck::Kind::symbolPresent: return {"vl.decisions.symbolName", "TIER_MODEL"};
        case qevkit::AcceptanceCheck::Kind::textMatch:
            return {"vl.decisions.pattern", localized("vl.decisions.writertierBalanced")};
        case qevkit::AcceptanceCheck::Kind::callSitePresent:
            return {"vl.decisions.functionOrSymbolThatMust", "assertNoVendorNames"};
        case qevkit::AcceptanceCheck::Kind::filePresent:
            return {"vl.decisions.pathRelativeToTheRepo", "audio/best-sample.wav"};
    }
    return {"", {}};
}

// These lines appear as written, without localization; the constructor puts a bullet in front of
// each.
constexpr const char* kGuidanceLines[] = {
    "Mechanical \u2014 a grep or a file, never a judgement. \u201CTIER_MODEL points at glm-5\u201D, not \u201Cthe "
    "writing is warmer\u201D.",
    "Fast \u2014 it runs on every refresh. A file read, not a test suite.",
    "Specific \u2014 one symbol, one path. A pattern matching 4,000 lines tells you nothing.",
    "Falsifiable \u2014 it can fail. A check that cannot fail is decoration.",
};

}  // namespace

// Rows are added in order: overline, title, question, reason, the day stepper when deferring, the
// rule text, then the buttons.
CloseDecisionSheet::CloseDecisionSheet(const qevkit::DecisionRecord& decision, Intent intent,
                                       std::function<void(const std::string&, int)> onSave, QWidget* parent)
    : QDialog(parent) {
    QVBoxLayout* column = sheetColumn(this, "close-decision-sheet", 380, 440);
    // Only deferral creates the day stepper; when superseding, days_ stays null.
    const bool deferring = intent == Intent::deferral;
    column->addWidget(
        new qevkitui::SectionOverline(localized(deferring ? "vl.decisions.defer" : "vl.decisions.supersede")));
    column->addWidget(decisionsText(qtext(decision.title), {13, qevkit::FontWeight::semibold}, Theme::vantorInk,
                                    "close-decision-title", 2));
    column->addWidget(decisionsText(
        localized(deferring ? "vl.decisions.whyIsThisDeliberatelyNot" : "vl.decisions.whyIsThisDecisionNo"), {11.5},
        Theme::vantorMuted, "close-decision-question"));
    reason_ = new QLineEdit;
    reason_->setObjectName("close-decision-reason");
    reason_->setPlaceholderText(localized("vl.decisions.oneSentence"));
    column->addWidget(reason_);
    if (deferring) {
        days_ = new QSpinBox;
        days_->setObjectName("close-decision-days");
        // Allowed days run from 1 to 365, starting at 30; one step moves by a week, so stepping up
        // goes 30, 37, 44.
        days_->setRange(1, 365);
        days_->setSingleStep(7);
        days_->setValue(30);
        auto* stepper = new QHBoxLayout;
        auto* label = decisionsText({}, {11.5}, Theme::vantorInk, "close-decision-days-label", 1);
        // The label and the spinner's accessible name come from the same sentence, so a screen
        // reader hears what is on screen; a value of 37 fills the "days" argument with "37".
        auto follow = [this, label] {
            const QString text = localized("vl.decisions.returnInDays", {{"days", std::to_string(days_->value())}});
            label->setText(text);
            days_->setAccessibleName(text);
        };
        // Running it once fills the label before the first change arrives.
        follow();
        connect(days_, &QSpinBox::valueChanged, this, follow);
        stepper->addWidget(label);
        stepper->addWidget(days_);
        stepper->addStretch(1);
        column->addLayout(stepper);
    }
    column->addWidget(decisionsText(localized("vl.decisions.aReasonIsRequiredA"), Theme::monoSmall,
                                    qevkit::SystemColor::tertiaryLabel, "close-decision-rule"));
    save_ =
        sheetButtons(this, column, localized("vl.decisions.save"), qevkit::VantorIcon::selected, "close-decision-save");
    // Save starts disabled and is enabled only once the reason has a non-whitespace character; a
    // reason of only spaces keeps it off.
    save_->setEnabled(false);
    connect(reason_, &QLineEdit::textChanged, this, [this](const QString& text) {
        save_->setEnabled(qevkit::UnicodeText::hasNonWhitespace(text.toStdString()));
    });
    connect(save_, &QAbstractButton::clicked, this, [this, onSave = std::move(onSave)] {
        if (!save_->isEnabled()) return;
        // Superseding has no stepper, so days is reported as 30, which is also the stepper's
        // default.
        onSave(reason_->text().toStdString(), days_ ? days_->value() : 30);
        // The dialog closes only after onSave has returned.
        accept();
    });
    // Fitting comes last, once every row exists.
    sheetFit(this);
}

// Every input goes to inputsChanged, which restarts the debounce timer; the timer calls
// runPreview, which asks previewer_ to evaluate, and the answer comes back asynchronously into
// showPreview.
AttachCheckSheet::AttachCheckSheet(const qevkit::DecisionRecord& decision, Preview preview,
                                   std::function<void(const qevkit::AcceptanceCheck&)> onSave, QWidget* parent)
    : QDialog(parent), previewer_(std::move(preview)) {
    QVBoxLayout* column = sheetColumn(this, "attach-check-sheet", 420, 520);
    column->addWidget(new qevkitui::SectionOverline(localized("vl.decisions.attachACheck")));
    column->addWidget(decisionsText(qtext(decision.title), {13, qevkit::FontWeight::semibold}, Theme::vantorInk,
                                    "attach-check-title", 2));
    kind_ = new QComboBox;
    kind_->setObjectName("attach-check-kind");
    kind_->setAccessibleName(localized("vl.decisions.kindMenuLabel"));
    // check() maps the combo index back by position, so items must be added in kAllCheckKinds
    // order and nothing else may be added.
    for (auto kind : qevkit::kAllCheckKinds) kind_->addItem(qtext(qevkit::label(kind)));
    column->addWidget(kind_, 0, Qt::AlignLeft);
    example_ = decisionsText({}, Theme::monoSmall, Theme::vantorMuted, "attach-check-example");
    column->addWidget(example_);
    subjectLabel_ = decisionsText({}, Theme::label, Theme::vantorInk, "attach-check-subject-label", 1);
    column->addWidget(subjectLabel_);
    subject_ = new QLineEdit;
    subject_->setObjectName("attach-check-subject");
    column->addWidget(subject_);
    scopeGroup_ = new QWidget;
    auto* scopeColumn = new QVBoxLayout(scopeGroup_);
    scopeColumn->setContentsMargins(0, 0, 0, 0);
    scopeColumn->setSpacing(4);
    scopeColumn->addWidget(
        decisionsText(localized("vl.decisions.folderToSearchBlankThe"), Theme::label, Theme::vantorInk, "", 1));
    scope_ = new QLineEdit;
    scope_->setObjectName("attach-check-scope");
    scope_->setPlaceholderText("Sources/");
    scopeColumn->addWidget(scope_);
    column->addWidget(scopeGroup_);
    polarity_ = new QCheckBox(localized("vl.decisions.mustAppearOffMustNot"));
    polarity_->setObjectName("attach-check-polarity");
    // The check box starts checked, which stands for "must appear".
    polarity_->setChecked(true);
    column->addWidget(polarity_);
    auto* previewRow = new QWidget;
    previewRow->setObjectName("attach-check-preview");
    previewRow->setMinimumHeight(34);
    previewRow_ = new QHBoxLayout(previewRow);
    previewRow_->setContentsMargins(0, 0, 0, 0);
    previewRow_->setSpacing(6);
    previewLine_ = new QLabel;
    previewLine_->setObjectName("attach-check-preview-line");
    previewLine_->setWordWrap(true);
    previewLine_->setFont(qevkitui::kitFont(Theme::monoSmall));
    previewLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The text takes the row's spare width; showPreview puts the verdict badge in front of it at
    // index 0.
    previewRow_->addWidget(previewLine_, 1, Qt::AlignTop);
    column->addWidget(previewRow);
    auto* guidance = new QToolButton;
    guidance->setObjectName("attach-check-guidance");
    guidance->setText(localized("vl.services.whatMakesAGoodCheck"));
    guidance->setCheckable(true);
    guidance->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    guidance->setArrowType(Qt::RightArrow);
    column->addWidget(guidance, 0, Qt::AlignLeft);
    auto* guidanceLines = new QWidget;
    auto* lines = new QVBoxLayout(guidanceLines);
    lines->setContentsMargins(0, 4, 0, 0);
    lines->setSpacing(4);
    for (const char* line : kGuidanceLines)
        lines->addWidget(decisionsText(qtext(std::string("\u2022 ") + line), Theme::monoSmall, Theme::vantorMuted));
    // The guidance list starts closed; the toggle below opens it.
    guidanceLines->setVisible(false);
    column->addWidget(guidanceLines);
    connect(guidance, &QToolButton::toggled, this, [guidance, guidanceLines](bool open) {
        guidance->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        guidanceLines->setVisible(open);
        // guidance->window() is this sheet, so the dialog grows or shrinks with the list.
        sheetFit(static_cast<QDialog*>(guidance->window()));
    });
    save_ =
        sheetButtons(this, column, localized("vl.decisions.save"), qevkit::VantorIcon::selected, "attach-check-save");
    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(kPreviewDelayMs);
    connect(debounce_, &QTimer::timeout, this, &AttachCheckSheet::runPreview);
    // Every kind, subject, scope and polarity edit follows the same path through inputsChanged.
    connect(kind_, &QComboBox::currentIndexChanged, this, &AttachCheckSheet::inputsChanged);
    connect(subject_, &QLineEdit::textChanged, this, &AttachCheckSheet::inputsChanged);
    connect(scope_, &QLineEdit::textChanged, this, &AttachCheckSheet::inputsChanged);
    connect(polarity_, &QCheckBox::toggled, this, &AttachCheckSheet::inputsChanged);
    connect(save_, &QAbstractButton::clicked, this, [this, onSave = std::move(onSave)] {
        // Saving depends on the subject text and the last preview together, so a check whose
        // preview has not returned for the current inputs cannot be saved.
        if (!qevkit::AttachCheckCopy::canSave(subject_->text().toStdString(), previewed_)) return;
        onSave(check());
        accept();
    });
    // The first call sets the example, label, placeholder and visibility for the default kind, and
    // disables save through showPreview.
    inputsChanged();
    sheetFit(this);
}

qevkit::AcceptanceCheck AttachCheckSheet::check() const {
    // currentIndex is -1 on an empty combo, and clamping maps it to the first kind; scope and
    // polarity are always taken, even when hidden, so a file check still carries any scope typed
    // before the kind changed.
    return {qevkit::kAllCheckKinds[std::max(0, kind_->currentIndex())], subject_->text().toStdString(),
            scope_->text().toStdString(), polarity_->isChecked()};
}

void AttachCheckSheet::inputsChanged() {
    const auto kind = check().kind;
    example_->setText(sheetExampleKey(kind));
    const auto subject = sheetSubject(kind);
    subjectLabel_->setText(localized(subject.label));
    subject_->setPlaceholderText(subject.placeholder);
    // File checks have no search folder, and only text matches can ask for text to be absent.
    scopeGroup_->setVisible(kind != qevkit::AcceptanceCheck::Kind::filePresent);
    polarity_->setVisible(kind == qevkit::AcceptanceCheck::Kind::textMatch);
    // Bumping the generation marks any preview in flight as stale: one started at generation 3
    // comes back after an edit has moved the counter to 4, and it is ignored.
    ++generation_;
    // The old result is cleared so save stays off until a preview matches the new inputs.
    previewed_.reset();
    debounce_->stop();
    // A blank subject never schedules a preview; it keeps the prompt text.
    if (qevkit::UnicodeText::hasNonWhitespace(subject_->text().toStdString())) debounce_->start();
    // Called right away so the preview line and save state reflect the edit without waiting for
    // the timer.
    showPreview();
}

void AttachCheckSheet::runPreview() {
    // The generation is captured before the call so the reply can be compared with the current
    // one.
    const int generation = generation_;
    previewing_ = true;
    showPreview();
    // The reply may come after the sheet is gone; the guarded pointer turns that case into a
    // no-op.
    QPointer<AttachCheckSheet> self(this);
    previewer_(check(), [self, generation](qevkit::DriftEvaluation evaluation) {
        if (!self) return;
        // Any reply ends the checking state, but only a reply from the current generation is kept;
        // a stale one leaves the prompt showing.
        self->previewing_ = false;
        if (generation == self->generation_) self->previewed_ = std::move(evaluation);
        self->showPreview();
    });
}

void AttachCheckSheet::showPreview() {
    // The previous badge is taken out of the layout at once and deleted later, and a new badge is
    // built only when a result exists.
    if (badge_) {
        badge_->hide();
        badge_->setParent(nullptr);
        badge_->deleteLater();
        badge_ = nullptr;
    }
    // Three states, in this order: checking, no result yet, result.
    if (previewing_) {
        previewLine_->setText(localized("vl.decisions.checkingTheRepo"));
    } else if (!previewed_) {
        previewLine_->setText(localized("vl.decisions.typeACheckAndVantorel"));
    } else {
        badge_ = new qevkitui::Badge(
            qtext(qevkit::label(previewed_->verdict)),
            previewed_->verdict == qevkit::DriftVerdict::drifted ? Theme::beacon : Theme::vantorMuted);
        badge_->setObjectName("attach-check-preview-badge");
        previewRow_->insertWidget(0, badge_, 0, Qt::AlignTop);
        previewLine_->setText(qtext(qevkit::AttachCheckCopy::previewLine(*previewed_)));
    }
    // Each redraw recomputes save, so the button always matches the latest preview state.
    save_->setEnabled(qevkit::AttachCheckCopy::canSave(subject_->text().toStdString(), previewed_));
}

// The hooks supply everything outside the sheet: the registry used for validation, the repository
// roots, the write itself, a way to open an existing record, the current time and the home path.
RecordDecisionSheet::RecordDecisionSheet(Hooks hooks, QWidget* parent) : QDialog(parent), hooks_(std::move(hooks)) {
    QVBoxLayout* column = sheetColumn(this, "record-decision-sheet", 420, 480);
    column->addWidget(new qevkitui::SectionOverline(localized("vl.decisions.recordADecision")));
    column->addWidget(decisionsText(localized("vl.decisions.oneSentenceForWhatWas"), Theme::body, Theme::vantorInk));
    column->addWidget(decisionsText(localized("vl.decisions.whatWasDecided"), Theme::label, Theme::vantorInk, "", 1));
    title_ = new QLineEdit;
    title_->setObjectName("record-decision-title");
    title_->setPlaceholderText(localized("vl.decisions.eGSettingsIsThe"));
    column->addWidget(title_);
    titleMessage_ = decisionsText({}, Theme::monoSmall, Theme::alert, "record-decision-title-message");
    column->addWidget(titleMessage_);
    auto* open = new QPushButton(localized("vl.decisions.openTheExistingRow"));
    open->setObjectName("record-decision-open-existing");
    open->setFlat(true);
    // The sheet closes even when there is no id or no hook.
    connect(open, &QPushButton::clicked, this, [this] {
        if (existingId_ && hooks_.openExisting) hooks_.openExisting(*existingId_);
        reject();
    });
    openExisting_ = open;
    column->addWidget(open, 0, Qt::AlignLeft);
    column->addWidget(decisionsText(localized("vl.decisions.repo"), Theme::label, Theme::vantorInk, "", 1));
    repo_ = new QComboBox;
    repo_->setObjectName("record-decision-repo");
    column->addWidget(repo_);
    noRepo_ = decisionsText(localized("vl.decisions.noRepoReadYetVantorel"), Theme::mono, Theme::vantorMuted,
                            "record-decision-no-repo");
    column->addWidget(noRepo_);
    column->addWidget(
        decisionsText(localized("vl.decisions.theReposThisMacAlready"), Theme::monoSmall, Theme::vantorMuted));
    column->addWidget(decisionsText(localized("vl.decisions.decidedOn"), Theme::label, Theme::vantorInk, "", 1));
    // The initial date is hooks_.now truncated to whole seconds and read in local time, so it
    // opens on the local calendar day.
    decidedOn_ =
        new QDateEdit(QDateTime::fromSecsSinceEpoch(
                          std::chrono::duration_cast<std::chrono::seconds>(hooks_.now.time_since_epoch()).count())
                          .date());
    decidedOn_->setObjectName("record-decision-decided-on");
    decidedOn_->setCalendarPopup(true);
    column->addWidget(decidedOn_, 0, Qt::AlignLeft);
    column->addWidget(
        decisionsText(localized("vl.decisions.whereTheReasonsLiveOptional"), Theme::label, Theme::vantorInk, "", 1));
    doc_ = new QLineEdit;
    doc_->setObjectName("record-decision-doc");
    doc_->setPlaceholderText("docs/0042");
    column->addWidget(doc_);
    docMessage_ = decisionsText({}, Theme::monoSmall, Theme::vantorMuted, "record-decision-doc-message");
    column->addWidget(docMessage_);
    auto* note = new QWidget;
    note->setObjectName("record-decision-not-checked");
    auto* noteColumn = new QVBoxLayout(note);
    noteColumn->setContentsMargins(0, 6, 0, 6);
    noteColumn->addWidget(new qevkitui::SectionOverline(localized("vl.decisions.notCheckedYet")));
    noteColumn->addWidget(
        decisionsText(localized("vl.decisions.aDecisionYouRecordStarts"), Theme::body, Theme::vantorInk));
    note_ = note;
    column->addWidget(note);
    save_ =
        sheetButtons(this, column, localized("vl.decisions.record"), qevkit::VantorIcon::add, "record-decision-save");
    // Clicks and the Return shortcut both end in record().
    connect(save_, &QAbstractButton::clicked, this, &RecordDecisionSheet::record);
    // Editing the title or the document, or choosing another repository, triggers revalidation.
    for (QLineEdit* field : {title_, doc_})
        connect(field, &QLineEdit::textChanged, this, &RecordDecisionSheet::validate);
    connect(repo_, &QComboBox::currentIndexChanged, this, &RecordDecisionSheet::validate);
    // The sheet starts with the no-repository hint and one validation, before the loader has
    // answered.
    setRoots({});
    if (hooks_.loadRepoRoots) {
        QPointer<RecordDecisionSheet> self(this);
        // The loader may answer later, and an answer arriving after the sheet is gone is dropped.
        hooks_.loadRepoRoots([self](std::vector<std::string> roots) {
            if (self) self->setRoots(roots);
        });
    }
    sheetFit(this);
}

void RecordDecisionSheet::setRoots(const std::vector<std::string>& roots) {
    // Blocking signals keeps clear() and each addItem from revalidating one by one; validate runs
    // once at the end.
    const QSignalBlocker block(repo_);
    repo_->clear();
    // The item shows the repository's display name and stores the full root, which form() reads
    // back.
    for (const auto& root : roots) repo_->addItem(qtext(qevkit::decisionRepoName(root)), qtext(root));
    // Either the combo or the hint is shown, never both.
    repo_->setVisible(!roots.empty());
    noRepo_->setVisible(roots.empty());
    validate();
}

qevkit::RecordDecisionForm RecordDecisionSheet::form() const {
    const QDate day = decidedOn_->date();
    // The chosen day is stored as noon UTC on that day, so it reads as the same calendar day in
    // any zone less than twelve hours from UTC.
    const auto decidedAt =
        qevkit::TimePoint{std::chrono::seconds{QDateTime(day, QTime(12, 0), Qt::UTC).toSecsSinceEpoch()}};
    // With no repository in the combo, currentData is empty and the repository string is empty.
    return {title_->text().toStdString(), repo_->currentData().toString().toStdString(), decidedAt,
            doc_->text().toStdString()};
}

void RecordDecisionSheet::validate() {
    // Without a registry hook, validation runs against an empty registry.
    const qevkit::DecisionRegistry registry = hooks_.registry ? hooks_.registry() : qevkit::DecisionRegistry{};
    const auto errors =
        qevkit::RecordFormErrors::of(form(), registry, qevkit::L10nFormat::systemTimeZone(), hooks_.home);
    titleMessage_->setText(qtext(errors.titleMessage.value_or("")));
    titleMessage_->setVisible(errors.titleMessage.has_value());
    // The open-existing button appears only when the errors name an existing record, and it uses
    // that id.
    existingId_ = errors.existingRecordId;
    openExisting_->setVisible(existingId_.has_value());
    // A document error is shown in the alert colour; otherwise the row shows muted guidance on how
    // to cite.
    docMessage_->setText(errors.docRefMessage ? qtext(*errors.docRefMessage)
                                              : localized("vl.decisions.citeItTheWayThe"));
    docMessage_->setColor(errors.docRefMessage ? Theme::alert : Theme::vantorMuted);
    save_->setEnabled(!errors.blocked);
}

void RecordDecisionSheet::record() {
    // Nothing happens unless save is enabled and a record hook exists.
    if (!save_->isEnabled() || !hooks_.record) return;
    const auto outcome = hooks_.record(form());
    using Kind = DecisionsState::RecordOutcome::Kind;
    if (outcome.kind == Kind::recorded) return accept();
    // Any outcome other than recorded or writeFailed leaves the sheet as it is.
    if (outcome.kind != Kind::writeFailed) return;
    // Only the first failure rebuilds the note, and later failures leave it alone; the fields are
    // never touched, so the typed words stay.
    if (!failed_) {
        failed_ = true;
        note_->setObjectName("record-decision-write-failed");
        auto* layout = static_cast<QVBoxLayout*>(note_->layout());
        // Each widget and layout item of the "not checked yet" note is deleted before the failure
        // note takes its place.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        auto* overline = new qevkitui::SectionOverline(localized("vl.decisions.nothingWasRecorded"));
        overline->setColor(Theme::alert);
        layout->addWidget(overline);
        layout->addWidget(
            decisionsText(localized("vl.decisions.vantorelCouldNotWrite"), Theme::body, Theme::vantorInk));
        // Only the label changes; the same handler runs, so pressing it calls record again.
        sheetRelabel(save_, localized("vl.decisions.tryAgain"), qevkit::VantorIcon::refresh);
        sheetFit(this);
    }
}

}  // namespace vantorel
