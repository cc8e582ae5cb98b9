/*
 * Builds the general tab's first two cards, one for language and appearance and one for startup
 * and the tray, and keeps their controls in step with two row models, language_ and login_, which
 * qevkit::GeneralSections loads and edits. The constructor makes every widget, connects each
 * control's user signal to a write, and then calls startUp. showEvent calls startUp again, so both
 * rows are reloaded each time the view appears. Writes go through choose, setLogin or
 * ConfigurationState::editConfig. drawLanguage and drawLogin then repaint from the models, and
 * they set drawing_ so that programmatic changes made during a repaint are not taken for user
 * edits.
 */
#include "vantorel/screens/settings/general_settings_sections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/settings/settings_rows.h"
#include "vantorel/screens/settings/tab_blocks.h"
#include "vantorel/state/configuration/configuration_state.h"

namespace vantorel {

using qevkit::StateColor;
using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;
namespace Blocks = SettingsBlocks;

namespace {
// The fill callback runs right away, inside this call and before the card exists. It can therefore
// only add widgets the caller has already created. The object name is what lets the card be found
// later.
QWidget* generalCard(const QString& overline, const std::function<void(QVBoxLayout*)>& fill, const char* name) {
    auto* content = new QWidget;
    QVBoxLayout* rows = Blocks::column(content, 12);
    rows->addWidget(new qevkitui::SectionOverline(overline));
    fill(rows);
    auto* card = new SettingsRecordCard(16, content);
    card->setObjectName(name);
    return card;
}
}  // namespace

GeneralSettingsSections::GeneralSettingsSections(Parts parts, QWidget* parent)
    : QWidget(parent), parts_(std::move(parts)) {
    setObjectName("settings-general-sections");
    QVBoxLayout* layout = Blocks::column(this, 16);

    // The pickers and status lines are created as members before the cards are built, because the
    // fill lambdas passed to generalCard add these same pointers.
    languagePicker_ = new QComboBox;
    languagePicker_->setObjectName("settings-language");
    languagePicker_->setAccessibleName(localized("vl.prefs.general.language"));
    appearancePicker_ = new QComboBox;
    appearancePicker_->setObjectName("settings-appearance");
    appearancePicker_->setAccessibleName(localized("vl.prefs.general.appearance"));
    // Items follow the order of allCases. The activated handler maps an index back through
    // allCases, and drawLanguage selects an index from the enum's integer value, so item order and
    // enum values must line up.
    for (qevkit::AppearanceChoice choice : qevkit::AppearanceSetting::allCases)
        appearancePicker_->addItem(qtext(qevkit::AppearanceSetting::label(choice)));
    moreLater_ = Blocks::text(localized("vl.prefs.general.moreLanguagesLater"), {10}, Theme::vantorMuted,
                              "settings-language-more-later");
    // All three error lines start empty. drawLanguage fills and shows each one only while its
    // optional holds a value.
    unreadable_ = Blocks::text({}, Theme::monoSmall, StateColor::blocked, "settings-language-unreadable");
    writeError_ = Blocks::text({}, Theme::monoSmall, StateColor::blocked, "settings-language-error");
    rewriteError_ = Blocks::text({}, Theme::monoSmall, StateColor::blocked, "settings-language-repos");
    layout->addWidget(generalCard(
        localized("vl.prefs.general.languageAndLook"),
        [this](QVBoxLayout* rows) {
            rows->addWidget(Blocks::row(localized("vl.prefs.general.language"),
                                        localized("vl.prefs.general.languageHelp"), languagePicker_));
            for (QWidget* line : {static_cast<QWidget*>(moreLater_), static_cast<QWidget*>(unreadable_),
                                  static_cast<QWidget*>(writeError_), static_cast<QWidget*>(rewriteError_)})
                rows->addWidget(line);
            rows->addWidget(Blocks::row(localized("vl.prefs.general.appearance"),
                                        localized("vl.prefs.general.appearanceHelp"), appearancePicker_));
        },
        "settings-language-card"));

    // The login switch starts unchecked, and drawLogin, run from startUp, sets it from the loaded
    // login row. The tray switch instead reads the config once here and is never redrawn.
    loginSwitch_ = Blocks::toggle(localized("vl.prefs.general.openAtLogin"), "settings-open-at-login", false);
    loginNote_ = Blocks::text({}, Theme::monoSmall, StateColor::blocked, "settings-open-at-login-note");
    trayStatus_ = Blocks::toggle(localized("vl.settings.showMenuBarStatus"), "settings-menu-bar-status",
                                 parts_.configuration.config().showMenuBarStatus());
    layout->addWidget(generalCard(
        localized("vl.prefs.general.startupAndMenuBar"),
        [this](QVBoxLayout* rows) {
            rows->addWidget(Blocks::row(localized("vl.prefs.general.openAtLogin"),
                                        localized("vl.prefs.general.openAtLoginHelp"), loginSwitch_));
            rows->addWidget(loginNote_);
            rows->addWidget(Blocks::row(localized("vl.settings.showMenuBarStatus"),
                                        localized("vl.settings.closingTheMainWindowLeaves"), trayStatus_));
        },
        "settings-startup-card"));
    // A null updateCard leaves the host's update card out. Otherwise it follows the two cards in
    // this column.
    if (parts_.updateCard) layout->addWidget(parts_.updateCard);

    // The index points into language_.offered, which drawLanguage used to fill the picker in the
    // same order. Out-of-range indexes and activations during a repaint are ignored.
    connect(languagePicker_, &QComboBox::activated, this, [this](int index) {
        if (drawing_ || index < 0 || static_cast<std::size_t>(index) >= language_.offered.size()) return;
        choose(language_.offered[static_cast<std::size_t>(index)]);
    });
    // Stores the choice in the config, then forces the shared active appearance to the matching
    // value so the change applies immediately.
    connect(appearancePicker_, &QComboBox::activated, this, [this](int index) {
        const qevkit::AppearanceChoice choice = qevkit::AppearanceSetting::allCases.at(static_cast<std::size_t>(index));
        parts_.configuration.editConfig([choice](qevkit::Config& config) { config.setAppearance(choice); });
        qevkitui::ActiveAppearance::shared().setForced(qevkit::AppearanceSetting::forcedAppearance(choice));
    });
    // toggled also fires from setChecked in drawLogin. The drawing_ check keeps that repaint from
    // writing the login entry back.
    connect(loginSwitch_, &QCheckBox::toggled, this, [this](bool on) {
        if (!drawing_) setLogin(on);
    });
    // Written straight to the config with no redraw, since the switch already shows the new value.
    connect(trayStatus_, &QCheckBox::toggled, this, [this](bool on) {
        parts_.configuration.editConfig([on](qevkit::Config& config) { config.setShowMenuBarStatus(on); });
    });
    // Loads and draws once at construction. showEvent repeats this so the rows reflect the stores
    // as they stand when shown.
    startUp();
}

void GeneralSettingsSections::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    startUp();
}

// Both rows are reloaded before anything is drawn. language_ comes from the language store, the
// catalog directory and the English floor table, and login_ comes from the login store.
void GeneralSettingsSections::startUp() {
    qevkit::GeneralSections::load(language_, parts_.language, parts_.catalogDirectory, qevkit::EnglishFloor::table());
    qevkit::GeneralSections::loadLogin(login_, parts_.login);
    drawLanguage();
    drawLogin();
}

// The host is asked to rewrite the repositories only when GeneralSections::choose returns true and
// a rewrite hook is set. The previous rewrite error is cleared first so a stale warning does not
// linger while the rewrite runs.
void GeneralSettingsSections::choose(const qevkit::LanguageSetting::Selection& selection) {
    if (qevkit::GeneralSections::choose(language_, parts_.language, selection, &qevkit::L10n::shared()) &&
        parts_.onLanguageChanged) {
        language_.rewriteError.reset();
        // The reply may arrive after this widget is gone. The QPointer check turns that case into
        // a no-op.
        QPointer<GeneralSettingsSections> self(this);
        parts_.onLanguageChanged([self](std::optional<std::string> kept) {
            if (!self) return;
            // A list of repository names becomes a translated warning, with the names filled into
            // {repos}. An empty optional clears the line.
            self->language_.rewriteError = kept ? std::optional<std::string>(qevkit::L10n::shared().t(
                                                      "vl.prefs.general.languageReposKept", {{"repos", *kept}}))
                                                : std::nullopt;
            self->drawLanguage();
        });
    }
    // Drawn immediately so the picker and error lines show the result of choose before any rewrite
    // answers. The rewrite reply draws again.
    drawLanguage();
}

// After GeneralSections::setLogin updates login_, the redraw makes the switch follow login_.on and
// its note, not simply the value clicked.
void GeneralSettingsSections::setLogin(bool on) {
    qevkit::GeneralSections::setLogin(login_, parts_.login, on);
    drawLogin();
}

// Rebuilds the picker from scratch on each draw. Items follow language_.offered, and the selected
// index is the offered entry equal to the current selection, falling back to 0 when none matches.
// For example, offered [system, en, de] with selection de gives index 2.
void GeneralSettingsSections::drawLanguage() {
    drawing_ = true;
    // The blocker and drawing_ together keep clear and setCurrentIndex from reaching the handlers.
    const QSignalBlocker blocker(languagePicker_);
    languagePicker_->clear();
    int selected = 0;
    for (std::size_t i = 0; i < language_.offered.size(); ++i) {
        languagePicker_->addItem(qtext(parts_.language.label(language_.offered[i])));
        if (language_.offered[i] == language_.selection) selected = static_cast<int>(i);
    }
    languagePicker_->setCurrentIndex(selected);
    languagePicker_->setEnabled(language_.pickerEnabled());
    moreLater_->setVisible(language_.showsMoreLanguagesLater());
    // A line shows its text only while the optional is set. Hiding also clears the text, so a
    // hidden line never keeps old content.
    const auto show = [](qevkitui::KitText* line, const std::optional<std::string>& value) {
        line->setText(value ? qtext(*value) : QString());
        line->setVisible(value.has_value());
    };
    show(unreadable_, language_.unreadableLine());
    show(writeError_, language_.writeError);
    show(rewriteError_, language_.rewriteError);
    // Relies on the enum value equalling the item position set from allCases in the constructor.
    const auto appearance = static_cast<int>(parts_.configuration.config().appearance());
    appearancePicker_->setCurrentIndex(appearance);
    drawing_ = false;
}

// drawing_ stops the toggled signal raised by setChecked from calling setLogin again.
void GeneralSettingsSections::drawLogin() {
    drawing_ = true;
    loginSwitch_->setChecked(login_.on);
    loginNote_->setText(login_.note ? qtext(*login_.note) : QString());
    loginNote_->setVisible(login_.note.has_value());
    drawing_ = false;
}

}  // namespace vantorel
