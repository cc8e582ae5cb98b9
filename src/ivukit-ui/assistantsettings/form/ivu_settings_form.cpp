/*
 * Builds the assistant settings form over an IvuSettingsFormModel and rebuilds it whenever the
 * model reports a change. The constructor puts the unreadable banner at the top, registers rebuild
 * as the model's listener and loads. Each rebuild throws away the content widget, creates the
 * voice, microphone, notifications and privacy groups afresh from the model's settings, then
 * places the persona picker between banner and content. Controls write back through the model
 * (update, setLength, askMic, clearHistory), so one change goes model, then listener, then
 * rebuild. A pending microphone request opens the consent card, whose answer goes back to allowMic
 * or keepMicOff.
 */
#include "ivukit-ui/assistantsettings/form/ivu_settings_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ivukit-ui/assistantsettings/form/ivu_mic_consent_card.h"
#include "ivukit-ui/cast/picker/ivu_cast_picker.h"
#include "ivukit/assistantsettings/form/ivu_form_copy.h"
#include "ivukit/brain/history/ivu_history_store.h"
#include "ivukit/chat/words/ivu_mic_words.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"

namespace ivukitui {
namespace {

// Gives the model the running voice as its live settings only when the inputs name none. Inputs
// that already name live settings keep them, and with no runtime the field stays as it was.
ivukit::IvuSettingsFormModel::Inputs formInputsOver(ivukit::IvuSettingsFormModel::Inputs inputs,
                                                    ivukit::IvuVoiceRuntime* runtime) {
    if (!inputs.live) inputs.live = runtime;
    return inputs;
}

using ivukit::IvuSettings;
using ivukit::IvuFormCopy::text;
using qevkit::FontWeight;

QString formQ(const std::string& value) { return QString::fromStdString(value); }

// A group's card: rounded, filled and outlined in the palette's colours.
class IvuFormGroupCard final : public QWidget {
public:
    // Keeps its own copy of the palette, so the card can still paint after the caller's palette is
    // gone.
    IvuFormGroupCard(const ivukit::IvuFormPalette& palette, QWidget* parent = nullptr)
        : QWidget(parent), palette_(palette) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Inset by half a pixel so the one-pixel antialiased outline falls on pixel centres inside
        // the widget instead of being half clipped at its edge. Corners have a 10-pixel radius.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(shape, qevkitui::tokenColor(palette_.card));
        painter.setPen(QPen(qevkitui::tokenColor(palette_.border), 1));
        painter.drawPath(shape);
    }

private:
    ivukit::IvuFormPalette palette_;
};

// Stacks the title (13 pt semibold, ink) over the help (11 pt, muted) with 2 pixels between them
// and no margins, so the calling row's layout alone decides the spacing.
QWidget* formLabel(const ivukit::IvuFormPalette& palette, const std::string& title, const std::string& help) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(qevkitui::kitText(title, qevkitui::kitFont(13, FontWeight::semibold), palette.ink, "", 0));
    column->addWidget(qevkitui::kitText(help, qevkitui::kitFont(11), palette.muted, "", 0));
    return box;
}

}  // namespace

IvuSettingsForm::IvuSettingsForm(Parts parts, QWidget* parent)
    : QWidget(parent),
      palette_(parts.palette),
      casting_(std::move(parts.casting)),
      setupScript_(std::move(parts.setupScript)),
      runtime_(parts.runtime ? parts.runtime.get() : dynamic_cast<ivukit::IvuVoiceRuntime*>(parts.inputs.live)),
      voice_(std::move(parts.runtime)),
      model_(formInputsOver(std::move(parts.inputs), voice_.get())) {
    setObjectName("ivu-settings-form");
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(16);
    // The banner sits at index 0 for the form's whole life. placePicker inserts at index 1, and
    // rebuild appends the content after that.
    banner_ = qevkitui::kitText(text("qev.settings.ivu.unreadable"), qevkitui::kitFont(11), palette_.warning,
                                "ivu-settings-unreadable", 0);
    layout_->addWidget(banner_);
    // The listener is set before load, so a change reported while loading already reaches rebuild.
    model_.setListener([this] { rebuild(); });
    model_.load();
}

// Clearing the listener stops the model, a member destroyed after this body, from calling rebuild
// on a form being torn down.
IvuSettingsForm::~IvuSettingsForm() { model_.setListener({}); }

void IvuSettingsForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Reloading on every show brings in values that changed elsewhere while the form was hidden.
    model_.load();
}

void IvuSettingsForm::placePicker() {
    if (!casting_) return;
    const std::optional<std::string>& persona = model_.settings().personaId;
    // The picker is replaced only when the persona or writability differs from the last picker
    // built. pickerPersona_ wraps the optional persona in another optional, so before the first
    // picker it is empty and never equals even an unset personaId.
    if (picker_ && pickerPersona_ == persona && pickerReadable_ == model_.writable()) return;
    // The old picker may be the sender of usePersona, so it is hidden and deleted later rather
    // than at once.
    if (picker_) {
        picker_->hide();
        picker_->deleteLater();
    }
    pickerPersona_ = persona;
    pickerReadable_ = model_.writable();
    ivukit::IvuCastPickerModel::Inputs inputs;
    inputs.personaId = persona;
    inputs.settingsReadable = model_.writable();
    // Choosing a persona updates the model, whose listener rebuilds the form. placePicker then
    // sees the new persona and replaces this picker.
    inputs.usePersona = [this](const std::string& id) { model_.update([id](IvuSettings& s) { s.personaId = id; }); };
    inputs.casting = casting_;
    inputs.setupScript = setupScript_;
    if (voice_) {
        // The running voice plays the samples and installs the local voice.
        inputs.auditioner = voice_;
        // The install closure holds only a weak pointer, so it does not keep the runtime alive and
        // does nothing once the runtime is gone.
        std::weak_ptr<ivukit::IvuVoiceRuntime> weak = voice_;
        inputs.install = [weak](const std::string& script) {
            if (auto runtime = weak.lock()) runtime->installVoice(script, std::nullopt);
        };
    }
    inputs.placement = ivukit::IvuCastPlacement::settings;
    picker_ = new IvuCastPicker(palette_, std::move(inputs));
    // Index 1 puts the picker after the banner and before the content widget.
    layout_->insertWidget(1, picker_);
}

void IvuSettingsForm::rebuild() {
    // The old content may hold the control whose signal led here.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    // The banner shows only while the model reports its settings as not writable.
    banner_->setVisible(!model_.writable());
    content_ = new QWidget;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(voiceGroup());
    column->addWidget(microphoneGroup());
    column->addWidget(notificationsGroup());
    column->addWidget(privacyGroup());
    // A model note is shown below the groups, in a monospace face and the warning colour.
    if (model_.note()) {
        auto* note = qevkitui::kitText(*model_.note(), qevkitui::kitFont(11), palette_.warning, "ivu-settings-note", 0);
        QFont mono = note->font();
        mono.setFamily("monospace");
        mono.setStyleHint(QFont::Monospace);
        note->setFont(mono);
        column->addWidget(note);
    }
    // The stretch keeps the groups packed at the top when the form is taller than they are.
    column->addStretch(1);
    layout_->addWidget(content_);
    placePicker();
    // card_ is a QPointer that empties once the card deletes itself, so a rebuild while a card is
    // open does not stack a second one.
    if (model_.pendingMic() && !card_) showConsent();
}

void IvuSettingsForm::showConsent() {
    card_ = new IvuMicConsentCard(palette_, this);
    // Deleting on close lets card_ fall back to null after the answer, so a later pending request
    // can open a fresh card.
    card_->setAttribute(Qt::WA_DeleteOnClose);
    // finished fires on every close. Only Accepted allows the microphone; any other result keeps
    // it off.
    connect(card_, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted)
            model_.allowMic();
        else
            model_.keepMicOff();
    });
    // open shows the card window-modal and returns at once, so the answer arrives only through
    // finished.
    card_->open();
}

namespace {

// Builds a group: the copy for titleKey in capitals, 10 pt semibold with 0.6-pixel letter spacing,
// above a palette card whose rows sit 14 pixels apart inside 16-pixel padding.
QWidget* formGroup(const ivukit::IvuFormPalette& palette, const char* titleKey, const std::vector<QWidget*>& rows) {
    auto* group = new QWidget;
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* title = qevkitui::kitText(QString::fromStdString(text(titleKey)).toUpper().toStdString(),
                                    qevkitui::kitFont(10, FontWeight::semibold), palette.muted, "", 1);
    QFont tracked = title->font();
    tracked.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    title->setFont(tracked);
    column->addWidget(title);
    auto* card = new IvuFormGroupCard(palette);
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->setSpacing(14);
    for (QWidget* row : rows) inner->addWidget(row);
    column->addWidget(card);
    return group;
}

// A title over its help, with a switch at the trailing edge.
QWidget* formToggle(const ivukit::IvuFormPalette& palette, const std::string& title, const std::string& help,
                    bool value, bool enabled, const char* id, std::function<void(bool)> set) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(formLabel(palette, title, help), 1, Qt::AlignTop);
    auto* toggle = new QCheckBox;
    toggle->setObjectName(id);
    toggle->setAccessibleName(formQ(title));
    // The initial state is set before the connection is made, so building the row does not call
    // set.
    toggle->setChecked(value);
    toggle->setEnabled(enabled);
    // The toggle is the connection's context and owns the moved set, so the slot lives exactly as
    // long as the toggle.
    QObject::connect(toggle, &QCheckBox::toggled, toggle, [set = std::move(set)](bool on) { set(on); });
    line->addWidget(toggle, 0, Qt::AlignTop);
    return row;
}

// One radio button: its text, whether it alone can be picked, whether it starts selected, and what
// picking it does.
struct FormOption {
    std::string label;
    bool enabled = true;
    bool checked = false;
    std::function<void()> choose;
};

// A title over its help, then a horizontal set of radio buttons.
QWidget* formOptions(const ivukit::IvuFormPalette& palette, const std::string& title, const std::string& help,
                     const std::vector<FormOption>& options, bool enabled, const char* id) {
    // Builds a row of a title and help over a horizontal set of radio buttons, one per option, in
    // the given order.
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(formLabel(palette, title, help));
    auto* radios = new QWidget;
    radios->setObjectName(id);
    radios->setAccessibleName(formQ(title));
    // Disabling the container disables every radio in it, whatever each option's own enabled flag
    // says.
    radios->setEnabled(enabled);
    auto* line = new QHBoxLayout(radios);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    // The button group, exclusive by default, keeps one radio checked at a time. It is parented to
    // the container and goes with it.
    auto* group = new QButtonGroup(radios);
    int index = 0;
    for (const FormOption& option : options) {
        auto* radio = new QRadioButton(formQ(option.label));
        // Object names number the options from zero in order. For id "ivu-speak" they are
        // "ivu-speak-0", "ivu-speak-1" and so on.
        radio->setObjectName(formQ(std::string(id) + "-" + std::to_string(index++)));
        radio->setChecked(option.checked);
        radio->setEnabled(option.enabled);
        group->addButton(radio);
        // clicked, unlike toggled, is not emitted by setChecked, so only a user's pick runs
        // choose. Clicking the radio that is already checked runs it again.
        QObject::connect(radio, &QRadioButton::clicked, radio, [choose = option.choose] { choose(); });
        line->addWidget(radio);
    }
    line->addStretch(1);
    column->addWidget(radios);
    return row;
}

// A single 11 pt line in the given colour, named by id.
QWidget* formLine(const std::string& value, qevkit::ColorToken color, const char* id) {
    return qevkitui::kitText(value, qevkitui::kitFont(11), color, id, 0);
}

}  // namespace

QWidget* IvuSettingsForm::voiceGroup() {
    const IvuSettings& s = model_.settings();
    const bool writable = model_.writable();
    std::vector<FormOption> speaks;
    // Speak options appear as silent, headline only, then full finding; the one equal to the
    // current setting starts checked.
    for (const auto speak :
         {IvuSettings::Speak::silent, IvuSettings::Speak::headlineOnly, IvuSettings::Speak::fullFinding})
        speaks.push_back({ivukit::IvuFormCopy::speakWord(speak), true, s.speak == speak,
                          [this, speak] { model_.update([speak](IvuSettings& next) { next.speak = speak; }); }});
    std::vector<FormOption> lengths;
    for (const auto length : qevkit::IvuResponseLengths::allCases) {
        // Any length that is neither short_ nor long_ takes the medium label.
        const char* key = length == qevkit::IvuResponseLength::short_  ? "qev.settings.ivu.length.short"
                          : length == qevkit::IvuResponseLength::long_ ? "qev.settings.ivu.length.long"
                                                                       : "qev.settings.ivu.length.medium";
        // Lengths go through setLength, not through the settings update.
        lengths.push_back({text(key), true, model_.length() == length, [this, length] { model_.setLength(length); }});
    }
    // The answer-length row is passed true for enabled, so it stays usable while the settings are
    // not writable. Its preview line follows model_.length().
    return formGroup(
        palette_, "qev.settings.ivu.group.voice",
        {formToggle(palette_, text("qev.settings.ivu.showOnScreen"), text("qev.settings.ivu.showOnScreenHelp"),
                    s.orbVisible(), writable, "ivu-orb-visible",
                    [this](bool on) { model_.update([on](IvuSettings& next) { next.setOrbVisible(on); }); }),
         formOptions(palette_, text("qev.settings.ivu.speak"), text("qev.settings.ivu.speakHelp"), speaks, writable,
                     "ivu-speak"),
         formOptions(palette_, text("qev.settings.ivu.answers"), text("qev.settings.ivu.answersHelp"), lengths, true,
                     "ivu-answer-length"),
         formLine(ivukit::IvuFormCopy::preview(model_.length()), palette_.muted, "ivu-answer-length-preview")});
}

QWidget* IvuSettingsForm::microphoneGroup() {
    const IvuSettings& s = model_.settings();
    std::vector<FormOption> modes;
    // Each mode is enabled only when micModeOffered allows it for the current readiness. Picking
    // one goes to askMic, and a rebuild that then sees a pending request opens the consent card.
    for (const auto mode : {ivukit::IvuMicMode::off, ivukit::IvuMicMode::pushToTalk, ivukit::IvuMicMode::liveSession})
        modes.push_back({ivukit::IvuFormCopy::micWord(mode),
                         ivukit::IvuSettingsFormModel::micModeOffered(mode, model_.micReadiness()), s.micMode == mode,
                         [this, mode] { model_.askMic(mode); }});
    std::vector<QWidget*> rows = {
        formOptions(palette_, text("qev.settings.ivu.microphone"), text("qev.settings.ivu.microphoneHelp"), modes,
                    model_.writable(), "ivu-mic-mode"),
        formLine(ivukit::IvuMicWords::help(s), palette_.muted, "ivu-mic-mode-help")};
    // An optional note from the model adds one more line, coloured as a warning when the note says
    // so and named by the note's own id.
    if (const auto note = model_.micNote())
        rows.push_back(formLine(note->text, note->warning ? palette_.warning : palette_.muted, note->id.c_str()));
    return formGroup(palette_, "qev.settings.ivu.group.microphone", rows);
}

QWidget* IvuSettingsForm::notificationsGroup() {
    const IvuSettings& s = model_.settings();
    const bool writable = model_.writable();
    std::vector<QWidget*> rows = {
        formToggle(palette_, text("qev.settings.ivu.quietHours"), ivukit::IvuQuietHoursWords::settingsHelp(s),
                   s.quietHoursEnabled, writable, "ivu-quiet-hours",
                   [this](bool on) { model_.update([on](IvuSettings& next) { next.quietHoursEnabled = on; }); }),
        formToggle(
            palette_, text("qev.settings.ivu.speakHighInQuiet"), text("qev.settings.ivu.offByDefault"),
            s.speakGuardedDuringQuietHours, writable, "ivu-speak-high-in-quiet-hours",
            [this](bool on) { model_.update([on](IvuSettings& next) { next.speakGuardedDuringQuietHours = on; }); }),
        formToggle(palette_, text("qev.settings.ivu.quietDuringCalls"), text("qev.settings.ivu.quietDuringCallsHelp"),
                   s.callAwareness, writable, "ivu-call-awareness",
                   [this](bool on) { model_.update([on](IvuSettings& next) { next.callAwareness = on; }); })};
    // The live call reading needs a runtime in this process and is shown only while call awareness
    // is on.
    if (s.callAwareness && runtime_) rows.push_back(callLine());
    return formGroup(palette_, "qev.settings.ivu.group.notifications", rows);
}

QWidget* IvuSettingsForm::callLine() {
    // Read now, then every five seconds for as long as the line is shown.
    auto* line = qevkitui::kitText(ivukit::IvuMicWords::callLine(runtime_->callReading()), qevkitui::kitFont(11),
                                   palette_.muted, "ivu-call-reading", 0);
    // The timer is a child of the line, so when rebuild deletes the old content the timer goes
    // with it and stops reading runtime_.
    auto* tick = new QTimer(line);
    tick->setObjectName("ivu-call-reading-tick");
    tick->setInterval(std::chrono::seconds(5));
    connect(tick, &QTimer::timeout, line,
            [this, line] { line->setText(formQ(ivukit::IvuMicWords::callLine(runtime_->callReading()))); });
    tick->start();
    return line;
}

QWidget* IvuSettingsForm::privacyGroup() {
    const IvuSettings& s = model_.settings();
    auto* clearRow = new QWidget;
    auto* line = new QHBoxLayout(clearRow);
    line->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the clear button to the trailing edge.
    line->addStretch(1);
    auto* clear = new QPushButton(formQ(text("qev.ivu.history.clear")));
    clear->setObjectName("ivu-settings-clear-history");
    clear->setToolTip(formQ(text("qev.ivu.history.clearHelp")));
    // Clearing history does not depend on writability; the button is never disabled here.
    connect(clear, &QPushButton::clicked, this, [this] { model_.clearHistory(); });
    line->addWidget(clear);
    // The history help is given the store's turn cap as a number. The cloud line is given the
    // count of outbound consents in the settings.
    return formGroup(
        palette_, "qev.settings.ivu.group.privacy",
        {formToggle(palette_, text("qev.settings.ivu.keepHistory"),
                    ivukit::IvuFormCopy::historyHelp(static_cast<std::int64_t>(ivukit::IvuHistoryStore::turnCap)),
                    s.keepHistory, model_.writable(), "ivu-keep-history",
                    [this](bool on) { model_.update([on](IvuSettings& next) { next.keepHistory = on; }); }),
         clearRow,
         formLine(ivukit::IvuFormCopy::cloudLine(s.outboundConsent.size()), palette_.muted, "ivu-cloud-answers")});
}

}  // namespace ivukitui
