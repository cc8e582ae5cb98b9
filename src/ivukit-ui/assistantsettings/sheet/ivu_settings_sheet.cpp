/*
 * Builds the assistant's dark settings sheet: a header with the orb and title, a scrolling column
 * of block cards, and a footer with all-settings and done buttons. The name block is built once
 * and keeps its typed drafts. Every other block is thrown away and rebuilt from the live settings,
 * the length model and the corpus state. Rebuilds come from subscriptions taken in the
 * constructor, from showEvent, and from the sheet's own actions such as clearing history. The
 * destructor drops those subscriptions, and present wraps a sheet in a window-modal dialog that
 * closes on done.
 */
#include "ivukit-ui/assistantsettings/sheet/ivu_settings_sheet.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ivukit-ui/assistantsettings/blocks/ivu_choice_row.h"
#include "ivukit-ui/assistantsettings/blocks/ivu_night_token.h"
#include "ivukit-ui/assistantsettings/blocks/ivu_settings_block.h"
#include "ivukit-ui/assistantsettings/blocks/ivu_switch_row.h"
#include "ivukit-ui/chat/parts/ivu_live.h"
#include "ivukit-ui/orb/view/ivu_orb_view.h"
#include "ivukit/brain/patterns/ivu_speech_patterns.h"
#include "ivukit/cast/copy/ivu_panel_copy.h"
#include "ivukit/chat/words/ivu_quick_toggle_face.h"
#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/app_locale.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {
namespace {

using ivukit::IvuSettings;
using qevkit::FontWeight;

qevkit::ColorToken sheetDark(const qevkit::ColorToken& token) { return ivuNight(token); }

QString sheetQ(const std::string& value) { return QString::fromStdString(value); }
std::string sheetText(const char* key) { return qevkit::L10n::shared().t(key); }

// The page's night background.
class IvuSheetSurface final : public QWidget {
public:
    // Fills its rectangle with one colour and no outline. A radius of zero draws square corners,
    // as the hairlines use.
    explicit IvuSheetSurface(qevkit::ColorToken fill, double radius = 0, QWidget* parent = nullptr)
        : QWidget(parent), fill_(fill), radius_(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(qevkitui::tokenColor(fill_));
        painter.drawRoundedRect(rect(), radius_, radius_);
    }

private:
    qevkit::ColorToken fill_;
    double radius_;
};

// A block card of the sheet, named for tests.
QWidget* sheetBlock(const char* icon, const char* titleKey, std::optional<std::string> note, QWidget* content,
                    const char* id) {
    auto* card = new IvuSettingsBlock(icon, sheetText(titleKey), note, content);
    card->setObjectName(id);
    return card;
}

// A title and a second line beside a trailing button: the voice, language
// and provider blocks.
QWidget* sheetLeadLine(const std::string& title, const std::string& sub, QWidget* button) {
    // The words take all spare width. The button keeps its own size, sits 8 pixels beyond the
    // 10-pixel spacing, and is centred vertically.
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(ivuRowWords(title, sub, "ivu-settings-lead", ""), 1);
    line->addSpacing(8);
    line->addWidget(button, 0, Qt::AlignVCenter);
    return row;
}

qevkitui::VantorButton* sheetButton(qevkitui::VantorButtonKind kind, const char* key, const char* id,
                                    std::function<void()> action) {
    auto* button = new qevkitui::VantorButton(kind, sheetQ(sheetText(key)));
    button->setObjectName(id);
    // A button with no action is disabled, and its slot checks again before calling, so an empty
    // action is never called.
    button->setEnabled(static_cast<bool>(action));
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] {
        if (action) action();
    });
    return button;
}

QWidget* sheetHairline() {
    // A one-pixel line in the night form of the line colour, separating header, content and
    // footer.
    auto* line = new IvuSheetSurface(sheetDark(qevkit::IvuColor::line));
    line->setFixedHeight(1);
    return line;
}

}  // namespace

IvuSettingsSheet::IvuSettingsSheet(Parts parts, QWidget* parent)
    : QWidget(parent),
      parts_(std::move(parts)),
      name_(parts_.shared, qevkit::L10n::shared(), parts_.lexicon, parts_.writer) {
    setObjectName("ivu-settings-sheet");
    // The sheet can shrink to 360 by 480 and starts at 420 by 620, the same size present gives its
    // dialog.
    setMinimumSize(360, 480);
    resize(420, 620);
    setAutoFillBackground(true);
    // Overriding these palette roles makes plain Qt widgets, such as the name fields and footer
    // buttons, draw in the night colours.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, qevkitui::tokenColor(sheetDark(qevkit::IvuColor::night)));
    dark.setColor(QPalette::WindowText, qevkitui::tokenColor(sheetDark(qevkit::IvuColor::onNight)));
    dark.setColor(QPalette::Text, qevkitui::tokenColor(sheetDark(qevkit::IvuColor::onNight)));
    dark.setColor(QPalette::Base, qevkitui::tokenColor(sheetDark(qevkit::IvuColor::card)));
    dark.setColor(QPalette::Button, qevkitui::tokenColor(sheetDark(qevkit::IvuColor::cardRaised)));
    dark.setColor(QPalette::ButtonText, qevkitui::tokenColor(sheetDark(qevkit::IvuColor::onNight)));
    setPalette(dark);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(18, 16, 18, 10);
    headRow->setSpacing(12);
    auto* orb = new IvuOrbView(28);
    orb->setObjectName("ivu-settings-orb");
    orb->setSurface(ivukit::IvuOrbSurface::night);
    orb->setState(parts_.kind);
    orb->setFixedSize(28, 28);
    // Only with a live voice is a callback installed that passes each voice state to the orb.
    // Without one, the orb shows only the state it was given.
    if (parts_.liveVoice)
        new IvuLive(orb, *parts_.liveVoice, [orb](const ivukit::IvuVoiceState& voice) { orb->setVoice(voice); });
    headRow->addWidget(orb, 0, Qt::AlignVCenter);
    auto* headColumn = new QVBoxLayout;
    headColumn->setContentsMargins(0, 0, 0, 0);
    headColumn->setSpacing(2);
    headRow->addLayout(headColumn, 1);
    headRow->addSpacing(8);
    headColumn->addWidget(qevkitui::kitText(sheetText("qev.ivu.orbChat.settingsTitle"),
                                            qevkitui::kitFont(17, FontWeight::bold),
                                            sheetDark(qevkit::IvuColor::onNight), "ivu-settings-title", 1));
    headColumn->addWidget(qevkitui::kitText(sheetText("qev.ivu.orbChat.settingsSubtitle"), qevkitui::kitFont(11),
                                            sheetDark(qevkit::IvuColor::onNightMuted), "", 0));
    page->addWidget(head);
    page->addWidget(sheetHairline());

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(18, 14, 18, 14);
    column_->setSpacing(18);
    // The column starts as the name card and a stretch. rebuild inserts the voice card at 0 and
    // the other blocks at 2, giving voice, name, other blocks, stretch. On later rebuilds each old
    // slot is removed before its replacement goes in, so the same indexes land in the same places.
    column_->addWidget(nameBlockCard());
    column_->addStretch(1);
    scroll->setWidget(content);
    // Neither the scroll viewport nor the content fills its background, so the sheet's night
    // window colour shows through.
    scroll->viewport()->setAutoFillBackground(false);
    page->addWidget(scroll, 1);

    page->addWidget(sheetHairline());
    auto* foot = new QWidget;
    auto* footLine = new QHBoxLayout(foot);
    footLine->setContentsMargins(18, 12, 18, 12);
    auto* all = new QPushButton(sheetQ(sheetText("qev.ivu.orbChat.allSettings")));
    all->setObjectName("ivu-settings-all");
    // All-settings is disabled when no such action is given, and the slot checks again before
    // calling.
    all->setEnabled(static_cast<bool>(parts_.actions.allSettings));
    connect(all, &QPushButton::clicked, this, [this] {
        if (parts_.actions.allSettings) parts_.actions.allSettings();
    });
    auto* done = new QPushButton(sheetQ(sheetText("qev.ivu.orbChat.done")));
    done->setObjectName("ivu-settings-done");
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, [this] {
        // present replaces done with a version that also accepts the dialog.
        if (parts_.done) parts_.done();
    });
    footLine->addWidget(all);
    footLine->addStretch(1);
    footLine->addWidget(done);
    page->addWidget(foot);

    // The download's state line follows the synchroniser, also when a fetch
    // started elsewhere ends while the sheet is open.
    if (parts_.corpus) {
        // corpusLifetime_ keeps a non-owning view of the synchroniser's lifetime, so the
        // destructor unsubscribes only while the synchroniser still exists.
        corpusSubscription_ = parts_.corpus->onChange([this](const auto&) { rebuild(); });
        corpusLifetime_ = parts_.corpus->lifetime();
    }

    // Every reported settings change rebuilds the blocks, and so does every length change when
    // there is a length model.
    subscription_ = parts_.live.settingsChanges([this](const IvuSettings&) { rebuild(); });
    if (parts_.length) lengthListener_ = parts_.length->listen([this] { rebuild(); });
    // The first rebuild fills in every block around the name card.
    rebuild();
}

IvuSettingsSheet::~IvuSettingsSheet() {
    // Each subscription is released here so no callback reaches a destroyed sheet. The corpus
    // subscription is released only while its lifetime has not expired.
    if (parts_.corpus && !corpusLifetime_.expired()) parts_.corpus->stopChanges(corpusSubscription_);
    parts_.live.stopSettingsChanges(subscription_);
    if (parts_.length) parts_.length->stopListening(lengthListener_);
}

QDialog* IvuSettingsSheet::present(Parts parts, QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName("ivu-settings-sheet-window");
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The caller's done runs first, then accept closes the dialog. With delete-on-close, that also
    // deletes the dialog and the sheet inside it.
    std::function<void()> done = std::move(parts.done);
    parts.done = [dialog, done] {
        if (done) done();
        dialog->accept();
    };
    layout->addWidget(new IvuSettingsSheet(std::move(parts), dialog));
    dialog->resize(420, 620);
    // open returns at once, and the dialog blocks input only to its parent window.
    dialog->open();
    return dialog;
}

void IvuSettingsSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each show reloads the length, tells the name model the sheet appeared, and refreshes the
    // language name before rebuilding.
    if (parts_.length) parts_.length->reload();
    name_.appeared();
    // Explicit language chosen in an earlier run: its words are asked for
    // once, from the sealed file or the cloud.
    if (parts_.corpus && parts_.live.settings().explicitOn()) parts_.corpus->wantCorpus();
    languageName_ = std::string(qevkit::AppLocales::endonym(qevkit::L10n::shared().activeLocale()));
    // A show the program asks for, unlike one from the window system, clears the speech note, so a
    // forget result from an earlier opening is not shown again. A window-system show, such as a
    // restore, keeps the note.
    if (!event->spontaneous()) speechNote_.reset();
    rebuild();
    // The fields are refilled from the name model's drafts after appeared. setText fires
    // textChanged, which writes the same draft back and refreshes the note and buttons.
    if (auto* field = findChild<QLineEdit*>("ivu-settings-name")) field->setText(sheetQ(name_.nameDraft));
    if (auto* field = findChild<QLineEdit*>("ivu-settings-name-say-as")) field->setText(sheetQ(name_.sayAsDraft));
}

QWidget* IvuSettingsSheet::nameBlockCard() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* name = new QLineEdit;
    name->setObjectName("ivu-settings-name");
    name->setPlaceholderText(sheetQ(sheetText("qev.ivu.name.placeholder")));
    auto* sayAs = new QLineEdit;
    sayAs->setObjectName("ivu-settings-name-say-as");
    sayAs->setPlaceholderText(sheetQ(sheetText("qev.ivu.name.sayAsPlaceholder")));
    sayAs->setToolTip(sheetQ(sheetText("qev.ivu.name.sayAsHelp")));
    column->addWidget(name);
    column->addWidget(sayAs);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    auto* note = qevkitui::kitText("", qevkitui::kitFont(11), sheetDark(qevkit::IvuColor::onNightMuted),
                                   "ivu-settings-name-note", 0);
    auto* hear = new QPushButton(sheetQ(sheetText("qev.ivu.name.hear")));
    hear->setObjectName("ivu-settings-name-hear");
    auto* save = new QPushButton(sheetQ(sheetText("qev.ivu.name.save")));
    save->setObjectName("ivu-settings-name-save");
    line->addWidget(note, 1);
    line->addWidget(hear);
    line->addWidget(save);
    column->addLayout(line);

    // Hearing needs the live settings to be a running voice. Otherwise the hear button carries an
    // explanatory tooltip and refresh keeps it disabled.
    auto* runtime = dynamic_cast<ivukit::IvuVoiceRuntime*>(&parts_.live);
    if (!runtime) hear->setToolTip(sheetQ(sheetText("qev.ivu.name.hearOff")));
    // refresh reads the note and acceptability from the name model after each edit or save. Save
    // needs an acceptable name; hear needs that and a runtime.
    const auto refresh = [this, note, hear, save, runtime] {
        const ivukit::IvuNameBlockModel::NoteLine shown = name_.noteLine();
        note->setText(sheetQ(shown.text));
        note->setColor(sheetDark(shown.attention ? qevkit::StateColor::attention : qevkit::IvuColor::onNightMuted));
        hear->setEnabled(runtime && name_.acceptable());
        save->setEnabled(name_.acceptable());
    };
    connect(name, &QLineEdit::textChanged, this, [this, refresh](const QString& value) {
        name_.nameDraft = value.toStdString();
        refresh();
    });
    connect(sayAs, &QLineEdit::textChanged, this, [this, refresh](const QString& value) {
        name_.sayAsDraft = value.toStdString();
        refresh();
    });
    // Return in either field and the save button all save the drafts through the name model, then
    // refresh.
    const auto saveName = [this, refresh] {
        name_.save();
        refresh();
    };
    connect(name, &QLineEdit::returnPressed, this, saveName);
    connect(sayAs, &QLineEdit::returnPressed, this, saveName);
    connect(save, &QPushButton::clicked, this, saveName);
    connect(hear, &QPushButton::clicked, this, [this, runtime] {
        // The outcome of hearing the name is ignored.
        if (runtime) runtime->hear(name_.hearLine(), "qev.ivu.name.hear", std::nullopt, [](ivukit::IvuHearOutcome) {});
    });
    refresh();
    return sheetBlock("character.cursor.ibeam", "qev.ivu.name.title", sheetText("qev.ivu.name.note"), content,
                      "ivu-settings-block-name");
}

QWidget* IvuSettingsSheet::toneBlockCard() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Without a length model, the row shows the standard length and is disabled. With one, an
    // empty current value means the stored length could not be read.
    const std::optional<qevkit::IvuResponseLength> current =
        parts_.length ? parts_.length->current() : std::optional(qevkit::IvuResponseLengths::standard);
    std::vector<std::pair<std::string, std::string>> options;
    for (const auto length : qevkit::IvuResponseLengths::allCases)
        options.emplace_back(std::string(qevkit::rawValue(length)), ivukit::IvuLengthModel::name(length));
    std::optional<std::string> selected;
    if (current) selected = std::string(qevkit::rawValue(*current));
    // A pick is ignored when there is no length model or when the id is not a length's raw value.
    auto* row = new IvuChoiceRow(options, selected, [this](const std::string& id) {
        if (!parts_.length) return;
        if (const auto length = qevkit::fromRawValue<qevkit::IvuResponseLength>(id)) parts_.length->set(*length);
    });
    row->setObjectName("ivu-settings-length");
    row->setEnabled(static_cast<bool>(parts_.length));
    column->addWidget(row);
    // An unreadable length replaces the description with an attention line under the same object
    // name, so there is exactly one sub line either way.
    if (!current) {
        column->addWidget(qevkitui::kitText(sheetText("qev.ivu.chat.lengthUnreadable"), qevkitui::kitFont(11),
                                            sheetDark(qevkit::StateColor::attention), "ivu-settings-length-sub", 0));
    } else {
        // Any length besides short_ and long_ uses the medium description.
        const char* sub = *current == qevkit::IvuResponseLength::short_  ? "qev.ivu.orbChat.toneShortSub"
                          : *current == qevkit::IvuResponseLength::long_ ? "qev.ivu.orbChat.toneLongSub"
                                                                         : "qev.ivu.orbChat.toneMediumSub";
        column->addWidget(qevkitui::kitText(sheetText(sub), qevkitui::kitFont(11),
                                            sheetDark(qevkit::IvuColor::onNightMuted), "ivu-settings-length-sub", 0));
    }
    // A note from the length model adds an attention line under the description.
    if (parts_.length && parts_.length->note())
        column->addWidget(qevkitui::kitText(*parts_.length->note(), qevkitui::kitFont(11),
                                            sheetDark(qevkit::StateColor::attention), "ivu-settings-length-note", 0));
    return sheetBlock("text.alignleft", "qev.ivu.orbChat.block.tone", std::nullopt, content, "ivu-settings-block-tone");
}

QWidget* IvuSettingsSheet::soundBlockCard() {
    // The switch shows as on for every speak setting except silent.
    const bool speaks = parts_.live.settings().speak != IvuSettings::Speak::silent;
    const bool english = voiceSpeaksEnglish();
    // When the voice does not speak English, the English-only note replaces both the on and the
    // off descriptions.
    const char* sub = !english ? "qev.voice.englishOnlyVoice"
                      : speaks ? "qev.ivu.orbChat.speaksOnSub"
                               : "qev.ivu.orbChat.speaksOffSub";
    auto* row = new IvuSwitchRow(
        sheetText("qev.ivu.orbChat.speaksAloud"), sheetText(sub), speaks,
        [this, speaks](bool on) {
            // A callback equal to the state already shown does nothing, so the toggle acts only on
            // a real change.
            if (on == speaks) return;
            // The running assistant also ends an audition and what it says now.
            if (auto* runtime = dynamic_cast<ivukit::IvuVoiceRuntime*>(&parts_.live))
                ivukit::IvuQuickToggleFace::toggleSpeak(*runtime);
            else
                ivukit::IvuQuickToggleFace::toggleSpeak(parts_.live, {});
        },
        english, "ivu-settings-speaks");
    return sheetBlock("speaker.wave.2", "qev.ivu.orbChat.block.sound", std::nullopt, row, "ivu-settings-block-sound");
}

bool IvuSettingsSheet::voiceSpeaksEnglish() const {
    // With no voice-locale getter, the voice is taken as English. Otherwise the locale is
    // lowercased and checked for an "en" prefix: "EN-GB" gives true, "de-DE" false.
    if (!parts_.voiceLocale) return true;
    const QString locale = sheetQ(parts_.voiceLocale()).toLower();
    return locale.startsWith("en");
}

QWidget* IvuSettingsSheet::momentsBlockCard() {
    const bool on = parts_.live.settings().momentsOn();
    // The switch reads momentsOn() but writes showMoments.
    auto* row = new IvuSwitchRow(
        sheetText("qev.ivu.orbChat.moments"),
        sheetText(on ? "qev.ivu.orbChat.momentsOnSub" : "qev.ivu.orbChat.momentsOffSub"), on,
        [this](bool value) { parts_.live.update([value](IvuSettings& s) { s.showMoments = value; }); }, true,
        "ivu-settings-moments");
    return sheetBlock("sparkles", "qev.ivu.orbChat.block.moments", std::nullopt, row, "ivu-settings-block-moments");
}

QWidget* IvuSettingsSheet::voiceBlockCard() {
    // The shown persona is looked up from the settings, with the host default id passed as the
    // fallback.
    const ivukit::IvuPersona persona =
        ivukit::IvuVoiceRuntime::persona(parts_.live.settings(), ivukit::IvuPersonaDefaults::hostDefaultId);
    // The compare button is disabled when no compareVoices action is given.
    auto* compare = sheetButton(qevkitui::vantorTinted(qevkit::IconHue::violet), "qev.ivu.orbChat.compareVoices",
                                "ivu-settings-compare", parts_.actions.compareVoices);
    return sheetBlock(
        "waveform", "qev.ivu.orbChat.block.voice", std::nullopt,
        sheetLeadLine(ivukit::IvuPanelCopy::name(persona), sheetText("qev.ivu.orbChat.voiceSub"), compare),
        "ivu-settings-block-voice");
}

QWidget* IvuSettingsSheet::personalityBlockCard() {
    const ivukit::IvuPersona active =
        ivukit::IvuVoiceRuntime::persona(parts_.live.settings(), ivukit::IvuPersonaDefaults::hostDefaultId);
    std::vector<std::pair<std::string, std::string>> options;
    // Options come from the panel copy's persona list, labelled by panel name, with the active
    // persona's id selected.
    for (const ivukit::IvuPersona& persona : ivukit::IvuPanelCopy::personas())
        options.emplace_back(persona.id, ivukit::IvuPanelCopy::name(persona));
    // A pick is applied as it stands, also the chip already selected: the
    // settings then name the persona explicitly.
    auto* row = new IvuChoiceRow(options, active.id, [this](const std::string& id) {
        parts_.live.update([id](IvuSettings& s) { s.personaId = id; });
    });
    row->setObjectName("ivu-settings-persona");
    return sheetBlock("theatermasks", "qev.ivu.orbChat.block.personality", sheetText("qev.ivu.orbChat.personalityNote"),
                      row, "ivu-settings-block-personality");
}

QWidget* IvuSettingsSheet::languageBlockCard() {
    // Changing language goes through the all-settings action. The name shown is languageName_, the
    // active locale's endonym, which showEvent refreshes before its rebuild.
    auto* change = sheetButton(qevkitui::vantorQuiet(), "qev.ivu.orbChat.change", "ivu-settings-language",
                               parts_.actions.allSettings);
    return sheetBlock("globe", "qev.ivu.orbChat.block.language", std::nullopt,
                      sheetLeadLine(languageName_, sheetText("qev.ivu.orbChat.languageSub"), change),
                      "ivu-settings-block-language");
}

QWidget* IvuSettingsSheet::conversationBlockCard() {
    const bool keep = parts_.live.settings().keepHistory;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new IvuSwitchRow(
        sheetText("qev.ivu.orbChat.keepHistory"),
        sheetText(keep ? "qev.ivu.orbChat.keepHistoryOnSub" : "qev.ivu.orbChat.keepHistoryOffSub"), keep,
        [this](bool value) { parts_.live.update([value](IvuSettings& s) { s.keepHistory = value; }); }, true,
        "ivu-settings-keep-history"));
    // Once cleared there may be nothing left to clear: the block is drawn again.
    std::function<void()> clearNow;
    if (parts_.actions.clearHistory)
        clearNow = [this] {
            parts_.actions.clearHistory();
            rebuild();
        };
    auto* clear =
        sheetButton(qevkitui::vantorDestructive(), "qev.ivu.history.clear", "ivu-clear-history", std::move(clearNow));
    clear->setToolTip(sheetQ(sheetText("qev.ivu.history.clearHelp")));
    // Clearing is enabled only when a clear action exists, and then only if there is no
    // historyClearable check or the check returns true.
    clear->setEnabled(parts_.actions.clearHistory &&
                      (!parts_.actions.historyClearable || parts_.actions.historyClearable()));
    auto* line = new QHBoxLayout;
    line->addStretch(1);
    line->addWidget(clear);
    column->addLayout(line);
    return sheetBlock("clock.arrow.circlepath", "qev.ivu.orbChat.block.conversation", std::nullopt, content,
                      "ivu-settings-block-conversation");
}

QWidget* IvuSettingsSheet::providerBlockCard() {
    // The engine button falls back to the all-settings action and is disabled when neither action
    // is given.
    auto* engine = sheetButton(qevkitui::vantorQuiet(), "qev.ivu.orbChat.engineSettings", "ivu-settings-engine",
                               parts_.actions.engineSettings ? parts_.actions.engineSettings
                                                             : parts_.actions.allSettings);
    return sheetBlock(
        "cpu", "qev.ivu.orbChat.block.provider", std::nullopt,
        sheetLeadLine(sheetText("vl.settings.tab.zephraai"), sheetText("qev.ivu.orbChat.providerSub"), engine),
        "ivu-settings-block-provider");
}

QWidget* IvuSettingsSheet::speechBlockCard() {
    const bool on = parts_.live.settings().speechPatternsOn();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new IvuSwitchRow(
        sheetText("qev.ivu.speech.toggle"), sheetText(on ? "qev.ivu.speech.onSub" : "qev.ivu.speech.offSub"), on,
        [this](bool value) { parts_.live.update([value](IvuSettings& s) { s.learnSpeech = value; }); }, true,
        "ivu-settings-speech"));
    // The store path is the assistant folder joined with the store's file name. rebuild builds
    // this block only when there is a folder.
    const ivukit::IvuSpeechPatternStore store(*parts_.assistantFolder + "/" +
                                              std::string(ivukit::IvuSpeechPatterns::storeFileName));
    // After a forget, its result note replaces the progress line until a program-requested show
    // resets it.
    const std::string progress =
        speechNote_ ? *speechNote_ : ivukit::IvuSpeechPatterns::progressLine(store, qevkit::L10n::shared());
    auto* forget = sheetButton(
        qevkitui::vantorDestructive(), "qev.ivu.speech.forget", "ivu-settings-speech-forget", [this, store] {
            speechNote_ = sheetText(store.forget() ? "qev.ivu.speech.forgotten" : "qev.ivu.speech.notForgotten");
            rebuild();
        });
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(qevkitui::kitText(progress, qevkitui::kitFont(11), sheetDark(qevkit::IvuColor::onNightMuted),
                                      "ivu-settings-speech-progress", 0),
                    1);
    line->addSpacing(8);
    line->addWidget(forget, 0, Qt::AlignTop);
    column->addLayout(line);
    return sheetBlock("text.bubble", "qev.ivu.speech.title", std::nullopt, content, "ivu-settings-block-speech");
}

void IvuSettingsSheet::reconcileCorpus(bool chosen) {
    // Without a synchroniser nothing happens. Otherwise the choice is reconciled and the blocks
    // are rebuilt, so the state line shows the new state.
    if (!parts_.corpus) return;
    parts_.corpus->reconcile(chosen, true);
    rebuild();
}

QWidget* IvuSettingsSheet::explicitBlockCard() {
    const bool on = parts_.live.settings().explicitOn();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new IvuSwitchRow(
        sheetText("qev.ivu.explicit.toggle"), sheetText(on ? "qev.ivu.explicit.onSub" : "qev.ivu.explicit.offSub"), on,
        [this](bool value) {
            // The setting first, so the state row follows it at once.
            parts_.live.update([value](IvuSettings& s) { s.explicitLanguage = value; });
            reconcileCorpus(value);
        },
        true, "ivu-settings-explicit"));
    // The state line appears only while explicit language is on, there is a synchroniser, and the
    // sync gives a line for its current state.
    const std::optional<std::string> stateLine =
        on && parts_.corpus ? ivukit::IvuExplicitCorpusSync::line(parts_.corpus->state()) : std::nullopt;
    if (stateLine) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(qevkitui::kitText(*stateLine, qevkitui::kitFont(11), sheetDark(qevkit::IvuColor::onNightMuted),
                                          "ivu-settings-explicit-state", 0),
                        1);
        // Retry appears only when the state allows it, and it reconciles as though explicit
        // language had just been chosen.
        if (ivukit::IvuExplicitCorpusSync::canRetry(parts_.corpus->state())) {
            line->addSpacing(8);
            line->addWidget(sheetButton(qevkitui::vantorQuiet(), "qev.ivu.explicit.state.retry",
                                        "ivu-settings-explicit-retry", [this] { reconcileCorpus(true); }),
                            0, Qt::AlignTop);
        }
        column->addLayout(line);
    }
    return sheetBlock("exclamationmark.bubble", "qev.ivu.explicit.title", std::nullopt, content,
                      "ivu-settings-block-explicit");
}

void IvuSettingsSheet::rebuild() {
    // Does nothing until the page column exists.
    if (!column_) return;
    // The name block stays: it holds the drafts being typed. The blocks
    // around it are built afresh from the current values.
    const auto replace = [this](QWidget*& slot, int index, const std::vector<QWidget*>& cards) {
        if (slot) {
            column_->removeWidget(slot);
            slot->hide();
            slot->deleteLater();
        }
        slot = new QWidget;
        auto* column = new QVBoxLayout(slot);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(18);
        for (QWidget* card : cards) column->addWidget(card);
        column_->insertWidget(index, slot);
    };
    replace(lead_, 0, std::vector<QWidget*>{voiceBlockCard()});
    std::vector<QWidget*> cards{personalityBlockCard()};
    // Block order is personality, then speech patterns only when there is an assistant folder,
    // then explicit language, tone, sound, language, moments, conversation and provider.
    if (parts_.assistantFolder) cards.push_back(speechBlockCard());
    cards.push_back(explicitBlockCard());
    for (QWidget* card : {toneBlockCard(), soundBlockCard(), languageBlockCard(), momentsBlockCard(),
                          conversationBlockCard(), providerBlockCard()})
        cards.push_back(card);
    replace(blocks_, 2, cards);
}

}  // namespace ivukitui
