/*
 * Builds the assistant window. IvuConsoleWindow starts with a not-started label. On construction
 * and at each showing it tries to build its IvuConsoleView, and it succeeds once the console
 * offers an ask session and a voice; the view is deleted if the console is destroyed. The view
 * lays out the optional stage, the state chip with the day button, the chat header and the
 * conversation, then follows the console state's signals. Its four sheets come from the parts'
 * factories through present(). QPointer fields track the open sheets so each opens once, and
 * guarded lambdas skip actions that outlive the view or the console.
 */
#include "vantorel/screens/assistant/ivu_console_window.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

#include "ivukit-ui/chat/parts/ivu_chat_voice.h"
#include "ivukit-ui/chat/parts/ivu_flow.h"
#include "ivukit-ui/chat/view/ivu_chat_header.h"
#include "ivukit-ui/chat/view/ivu_conversation_view.h"
#include "ivukit-ui/console/mic/ivu_mic_consent_sheet.h"
#include "ivukit/brain/keeping/ivu_history_binding.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/assistant/ivu_console_stage.h"
#include "vantorel/screens/assistant/ivu_state_chip.h"
#include "vantorel/services/assistant/ivu_console.h"

namespace vantorel {

namespace {

// Looks the key up in the shared L10n and converts the text for Qt.
QString consoleText(const char* key) { return QString::fromStdString(qevkit::L10n::shared().t(key)); }

// The night surface stays dark in either appearance.
void paintConsoleNight(QWidget& widget) {
    // Dark tokens are used whatever the system appearance. Without auto-fill the Window colour
    // would not be painted behind the widget.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, qevkitui::tokenColor(qevkit::IvuColor::night, qevkit::Appearance::dark));
    palette.setColor(QPalette::WindowText, qevkitui::tokenColor(qevkit::IvuColor::onNight, qevkit::Appearance::dark));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// The wait between closing the settings sheet and opening the voice comparison.
constexpr std::chrono::milliseconds consoleCompareDelay{300};

}  // namespace

IvuConsoleView::IvuConsoleView(IvuConsole& console, const IvuConsoleWindowParts& parts, QWidget* parent)
    : QWidget(parent), console_(&console), parts_(parts) {
    setObjectName("ivu-console-view");
    setMinimumSize(400, 560);
    paintConsoleNight(*this);
    // The panel host belongs to the console; the header, the chat and the consent sheet all share
    // it.
    hosting_ = &console.panelHost();
    // With no consent sheet of the host's own, the microphone's question is
    // the standard one, so a first press is never left without an answer.
    if (!parts_.sheets.consent) ivukitui::IvuMicConsentSheet::follow(*hosting_, *this);
    // The voice comes from the parts' factory if there is one, else from a runtime chat voice over
    // the console's voice. Otherwise voice_ stays null, and the header and the chat receive null.
    if (parts_.voice)
        voice_ = parts_.voice(console);
    else if (console.parts().voice)
        voice_ = std::make_unique<ivukitui::IvuRuntimeChatVoice>(*console.parts().voice);
    const auto kind = console.state().fleetKind();

    // The stage stands beside the conversation once the window is wide
    // enough for both.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    // The stage may be null. It starts hidden, and resizeEvent shows it once the width allows.
    stage_ = IvuConsoleStage::make(console, this);
    if (stage_) {
        row->addWidget(stage_);
        stage_->setVisible(false);
    }
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    row->addLayout(column, 1);

    // The chip and the day button share the title's line while they fit,
    // else the button goes below the chip.
    auto* chips = new QWidget;
    chips->setObjectName("ivu-console-chips");
    auto* chipRow = new ivukitui::IvuFlow(chips, 6);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chip_ = new IvuStateChip(kind, chips);
    chipRow->addWidget(chip_);
    // The day button is added only when the day sheet can be made too, because the button does
    // nothing but open it.
    if (parts_.sheets.day && parts_.sheets.dayButton) {
        QWidget* day = parts_.sheets.dayButton([this] { setShowingDay(true); });
        day->setParent(chips);
        chipRow->addWidget(day);
    }

    ivukitui::IvuChatHeader::Parts head;
    head.kind = kind;
    head.host = hosting_;
    head.voice = voice_.get();
    head.title = consoleText("vl.ivu.panel.title");
    head.orbSize = 44;
    // An unset reduce-motion flag counts as false for the header, while the chat receives the
    // optional as it stands.
    head.reduceMotion = parts_.reduceMotion.value_or(false);
    if (parts_.sheets.settings) head.settings = [this] { setShowingSettings(true); };
    head.chip = chips;
    header_ = new ivukitui::IvuChatHeader(std::move(head), this);
    column->addWidget(header_);

    ivukitui::IvuChatView::Parts chat;
    chat.kind = kind;
    chat.host = hosting_;
    chat.ask = console.parts().ask.get();
    chat.voice = voice_.get();
    // The footnote is read once here and read again at each showing, so a changed engine pick
    // shows up.
    chat.footnote = parts_.footnote ? parts_.footnote() : consoleText("vl.ivu.panel.footnote");
    chat.opener = parts_.opener;
    chat.pasteboard = parts_.pasteboard;
    chat.timing = {console.parts().scheduler.get(), console.parts().clock};
    chat.reduceMotion = parts_.reduceMotion;
    if (console.parts().history)
        chat.history = [history = std::weak_ptr(console.parts().history)] {
            const auto held = history.lock();
            return held ? held->history() : ivukit::IvuHistoryBinding::State::kept();
        };
    conversation_ = new ivukitui::IvuConversationView(std::move(chat), this);
    column->addWidget(conversation_, 1);

    auto& state = console.state();
    connect(&state, &IvuConsoleState::fleetKindChanged, this, [this] {
        // Guards against a console that has gone.
        if (!console_) return;
        chip_->setKind(console_->state().fleetKind());
        header_->refresh();
    });
    // These signals open and close the sheets. Because the follow methods do nothing while hidden,
    // showEvent repeats them.
    connect(&state, &IvuConsoleState::showingMicConsentChanged, this, &IvuConsoleView::followConsent);
    connect(&state, &IvuConsoleState::comparingVoicesChanged, this, &IvuConsoleView::followComparing);
    connect(hosting_, &ivukitui::IvuPanelHosting::changed, header_, &ivukitui::IvuChatHeader::refresh);
}

IvuConsoleView::~IvuConsoleView() {
    // The sheets hold the view's voice and host: they go first.
    for (QDialog* sheet : {consentSheet_.data(), compareSheet_.data(), settingsSheet_.data(), daySheet_.data()})
        delete sheet;
}

void IvuConsoleView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The stage is shown only at or above kStageBesideWidth, so the conversation keeps the whole
    // width of a narrow window.
    if (stage_) stage_->setVisible(width() >= kStageBesideWidth);
}

void IvuConsoleView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A fresh fleet state at each appearance; the console's tick keeps it
    // fresh in between. The engine may have been changed in the settings.
    if (console_) console_->refreshFleetKind();
    if (parts_.footnote) conversation_->chat().composer()->setFootnote(parts_.footnote());
    // Catches up with consent or comparison states set while the view was hidden, which
    // followConsent and followComparing ignored then.
    if (console_ && console_->state().showingMicConsent()) followConsent(true);
    if (console_ && console_->state().comparingVoices()) followComparing(true);
}

QDialog* IvuConsoleView::present(QWidget* content, const char* name, std::function<void()> closed) {
    // Null content means the factory made no sheet. `closed` runs at once so the state that asked
    // for the sheet is reset, and the caller's field stays null.
    if (!content) {
        closed();
        return nullptr;
    }
    // A sheet that is a dialog of its own is shown as it is, so its own
    // showing and closing stay its own; other content is framed in one.
    auto* sheet = qobject_cast<QDialog*>(content);
    if (sheet) {
        // The dialog is reparented to the window and keeps its flags plus Qt::Dialog, so it stays
        // a separate window over it.
        sheet->setParent(window(), sheet->windowFlags() | Qt::Dialog);
    } else {
        sheet = new QDialog(window());
        sheet->setObjectName(name);
        auto* box = new QVBoxLayout(sheet);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(content);
    }
    // WindowModal blocks only this window. WA_DeleteOnClose deletes the sheet on close, which
    // nulls the QPointer fields that track it.
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Any end of the sheet, its own button or a dismissal, runs `closed` once.
    connect(sheet, &QDialog::finished, this, [closed = std::move(closed)](int) { closed(); });
    // open() returns at once; the sheet's end arrives later through finished.
    sheet->open();
    return sheet;
}

void IvuConsoleView::followConsent(bool showing) {
    if (!showing) {
        if (consentSheet_) consentSheet_->close();
        return;
    }
    // A sheet already open, no factory, or a hidden view: nothing is shown.
    if (consentSheet_ || !parts_.sheets.consent || !isVisible()) return;
    QPointer<IvuConsoleView> self(this);
    consentSheet_ = present(parts_.sheets.consent([self] {
        if (self && self->consentSheet_) self->consentSheet_->close();
    }),
                            "ivu-console-consent-sheet", [self] {
                                if (self && self->console_) self->console_->panelHost().setShowingMicConsent(false);
                            });
}

void IvuConsoleView::followComparing(bool comparing) {
    if (!comparing) {
        if (compareSheet_) compareSheet_->close();
        return;
    }
    if (compareSheet_ || !parts_.sheets.compareVoices || !isVisible()) return;
    QPointer<IvuConsoleView> self(this);
    compareSheet_ = present(parts_.sheets.compareVoices([self] {
        if (self && self->compareSheet_) self->compareSheet_->close();
    }),
                            "ivu-console-compare-sheet", [self] {
                                if (self && self->console_) self->console_->state().setComparingVoices(false);
                            });
}

void IvuConsoleView::setShowingSettings(bool showing) {
    if (!showing) {
        if (settingsSheet_) settingsSheet_->close();
        return;
    }
    if (settingsSheet_ || !parts_.sheets.settings) return;
    QPointer<IvuConsoleView> self(this);
    IvuConsoleSheetActions actions{[self] {
                                       if (self) self->compareVoices();
                                   },
                                   [self] {
                                       if (self) self->allSettings();
                                   },
                                   [self] {
                                       if (self) self->engineSettings();
                                   }};
    settingsSheet_ = present(parts_.sheets.settings(std::move(actions),
                                                    [self] {
                                                        if (self) self->setShowingSettings(false);
                                                    }),
                             "ivu-console-settings-sheet", [] {});
}

void IvuConsoleView::setShowingDay(bool showing) {
    if (!showing) {
        if (daySheet_) daySheet_->close();
        return;
    }
    if (daySheet_ || !parts_.sheets.day) return;
    QPointer<IvuConsoleView> self(this);
    daySheet_ = present(parts_.sheets.day([self] {
        if (self) self->setShowingDay(false);
    }),
                        "ivu-console-day-sheet", [] {});
}

void IvuConsoleView::compareVoices() {
    // The settings sheet is closed first. Comparing is set after the 300 ms delay so the
    // comparison opens once settings has gone, and it is skipped if the console is destroyed
    // meanwhile.
    setShowingSettings(false);
    if (!console_) return;
    // The comparison opens once the settings sheet has gone.
    QPointer<IvuConsole> console = console_;
    console_->parts().scheduler->postAfter(consoleCompareDelay, [console] {
        if (console) console->state().setComparingVoices(true);
    });
}

void IvuConsoleView::allSettings() {
    setShowingSettings(false);
    if (parts_.openSettings) parts_.openSettings();
}

void IvuConsoleView::engineSettings() {
    // With no engine-settings handler, the request falls back to opening all settings.
    if (!parts_.openEngineSettings) return allSettings();
    setShowingSettings(false);
    parts_.openEngineSettings();
}

IvuConsoleWindow::IvuConsoleWindow(IvuConsoleWindowParts parts, QWidget* parent)
    : QWidget(parent), parts_(std::move(parts)) {
    setObjectName("ivu-window");
    setWindowTitle(consoleText("vl.ivu.panel.windowTitle"));
    setMinimumSize(400, 560);
    resize(440, 640);
    paintConsoleNight(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    notStarted_ = new QLabel(consoleText("vl.ivu.panel.notStarted"), this);
    notStarted_->setObjectName("ivu-window-not-started");
    notStarted_->setWordWrap(true);
    notStarted_->setAlignment(Qt::AlignCenter);
    notStarted_->setContentsMargins(24, 24, 24, 24);
    column->addWidget(notStarted_);
    // Escape and the platform's Close shortcut both close the window, and they work only while
    // this window is active.
    for (const auto& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
    // Trying at construction shows the view at once when the console is already ready.
    evaluate();
}

void IvuConsoleWindow::evaluate() {
    // The view is built at most once per console.
    if (view_) return;
    IvuConsole* console = parts_.console ? parts_.console() : nullptr;
    // The chat needs the console's ask session and a voice.
    if (!console || !console->parts().ask || (!parts_.voice && !console->parts().voice)) return;
    view_ = new IvuConsoleView(*console, parts_, this);
    // The layout hands back the line's item: it is ours to delete.
    delete layout()->replaceWidget(notStarted_, view_);
    delete notStarted_;
    notStarted_ = nullptr;
    // The view reads the console's host and voice, which go with the console.
    connect(console, &QObject::destroyed, this, [this] {
        delete view_;
        view_ = nullptr;
    });
}

void IvuConsoleWindow::showEvent(QShowEvent* event) {
    // Evaluating before the base show puts a newly built view in place before the window appears.
    evaluate();
    QWidget::showEvent(event);
}

}  // namespace vantorel
