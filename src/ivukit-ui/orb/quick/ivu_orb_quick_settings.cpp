/*
 * Builds the orb's quick settings panel at a fixed 360 pixels: a head with a large orb and the
 * review state, one section per quick group, and a footer with All settings and Done. Every
 * control takes its value in refresh, which runs on each voice runtime change and each host
 * change. User edits go back through the runtime's update, setOrbVisible, the host, or the Actions
 * callbacks. refreshing_ is raised during refresh so that setting controls from code never writes
 * back. Placement is kept locally in place_, because refresh does not read it from the runtime's
 * settings.
 */
#include "ivukit-ui/orb/quick/ivu_orb_quick_settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ivukit-ui/cast/hosting/ivu_panel_hosting.h"
#include "ivukit-ui/orb/floating/ivu_state_chip.h"
#include "ivukit-ui/orb/persona/ivu_persona_menu.h"
#include "ivukit-ui/orb/view/ivu_orb_view.h"
#include "ivukit/chat/words/ivu_quick_toggle_face.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {

namespace {

// The panel is a night surface: dark whatever the desktop's appearance.
QColor quickInk(const qevkit::ColorToken& token) { return qevkitui::tokenColor(token, qevkit::Appearance::dark); }

QString quickText(std::string_view key, const qevkit::L10nArgs& args = {}) {
    return QString::fromStdString(qevkit::L10n::shared().t(key, args));
}

QLabel* quickLabel(const QString& text, double points, qevkit::FontWeight weight, const qevkit::ColorToken& token,
                   QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(qevkitui::kitFont(points, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, quickInk(token));
    label->setPalette(palette);
    // Plain text, so localised words are never read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

qevkitui::VantorButton* quickButton(qevkitui::VantorButtonKind kind, const QString& title, qevkit::VantorIcon icon,
                                    const QString& id, QWidget* parent) {
    auto* button = new qevkitui::VantorButton(kind, parent);
    auto* label = new qevkitui::VantorLabel(title, icon, qevkit::IconHue::violet);
    // On the night panel a quiet button's words stay light in either appearance.
    if (kind.kind() == qevkitui::VantorButtonKind::Kind::quiet) label->titleText()->setColor(qevkit::IvuColor::onNight);
    button->setContent(label);
    button->setAccessibleText(title);
    button->setObjectName(id);
    return button;
}

// A segmented picker: one checkable button per value, one checked.
QButtonGroup* quickSegments(const QString& id, const std::vector<std::pair<int, QString>>& items, QWidget* parent,
                            QWidget** holder) {
    auto* box = new QWidget(parent);
    box->setObjectName(id);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Each colour becomes a #AARRGGBB string for the style sheet below.
    const auto ink = [](const qevkit::ColorToken& token) { return quickInk(token).name(QColor::HexArgb); };
    // Unchecked segments sit on the night colour with a line border. The checked one fills with
    // deep and its border takes the same colour, so it reads as one block. Disabled segments keep
    // their fill but mute their words.
    box->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; padding: 3px 10px; }"
                       "QPushButton:checked { background: %4; color: %5; border-color: %4; }"
                       "QPushButton:disabled { color: %6; }")
            .arg(ink(qevkit::IvuColor::night), ink(qevkit::IvuColor::onNight), ink(qevkit::IvuColor::line),
                 ink(qevkit::IvuColor::deep), ink(qevkit::IvuColor::onNight), ink(qevkit::IvuColor::onNightMuted)));
    auto* group = new QButtonGroup(box);
    // Exclusive, so checking one value unchecks the others.
    group->setExclusive(true);
    for (const auto& [value, title] : items) {
        auto* button = new QPushButton(title, box);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::TabFocus);
        // Each button's name is the picker id plus the value, so value 2 in ivu-orb-quick-size
        // gives ivu-orb-quick-size-2. The same value is the button's id in the group.
        button->setObjectName(id + "-" + QString::number(value));
        group->addButton(button, value);
        layout->addWidget(button);
    }
    *holder = box;
    return group;
}

void quickCheck(QButtonGroup* group, int id) {
    // An id with no button leaves the current check as it was. setChecked fires no idClicked, so
    // this never writes a setting.
    if (QAbstractButton* button = group->button(id)) button->setChecked(true);
}

}  // namespace

IvuOrbQuickSettingsView::IvuOrbQuickSettingsView(IvuPanelHosting& host, ivukit::IvuVoiceRuntime& voice,
                                                 std::optional<qevkit::HonestState::Kind> state,
                                                 ivukit::IvuOrbPlacement placement, Actions actions, QWidget* parent)
    : QFrame(parent), host_(&host), voice_(voice), state_(state), place_(placement), actions_(std::move(actions)) {
    // Without a word supplied by the caller, each placement is named by its localised title.
    if (!actions_.placementWord)
        actions_.placementWord = [](ivukit::IvuOrbPlacement mode) {
            return qevkit::L10n::shared().t(ivukit::IvuOrbPlacements::titleKey(mode));
        };
    // The chat's quick microphone toggle: only its microphone half is used.
    micFace_ = [](bool micLive, ivukit::IvuMicReadiness readiness, bool hosting,
                  const std::optional<std::string>& elsewhere) {
        const auto mic = ivukit::IvuQuickToggleFace::make(micLive, readiness, hosting, elsewhere, false, true).mic;
        return MicFace{mic.enabled, mic.help};
    };
    setObjectName("ivu-orb-quick-settings");
    // The head-room sum in build assumes this same 360 width.
    setFixedWidth(360);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, quickInk(qevkit::IvuColor::nightElevated));
    palette.setColor(QPalette::WindowText, quickInk(qevkit::IvuColor::onNight));
    palette.setColor(QPalette::Text, quickInk(qevkit::IvuColor::onNight));
    palette.setColor(QPalette::ButtonText, quickInk(qevkit::IvuColor::onNight));
    palette.setColor(QPalette::Button, quickInk(qevkit::IvuColor::night));
    palette.setColor(QPalette::Base, quickInk(qevkit::IvuColor::night));
    palette.setColor(QPalette::Highlight, quickInk(qevkit::IvuColor::core));
    setPalette(palette);
    // build must come before refresh and the observers, because refresh dereferences every control
    // pointer that build creates.
    build();
    // Any runtime change, of whatever kind, redraws the whole panel.
    observer_ = voice_.observe([this](ivukit::IvuVoiceRuntime::Change) { refresh(); });
    // Connected with this as context, so Qt drops the connection when the view goes.
    connect(&host, &IvuPanelHosting::changed, this, &IvuOrbQuickSettingsView::refresh);
    refresh();
}

// Stops the runtime calling the lambda that holds this.
IvuOrbQuickSettingsView::~IvuOrbQuickSettingsView() { voice_.unobserve(observer_); }

void IvuOrbQuickSettingsView::setMicFace(MicFaceMaker maker) {
    micFace_ = std::move(maker);
    // Redraws at once so the new maker's face shows.
    refresh();
}

// Lays out a title, an optional help label beneath it, and a control. The help and title labels
// are handed back through the out pointers so callers can fill them later.
QWidget* IvuOrbQuickSettingsView::row(const QString& title, QLabel** help, bool stacked, QWidget* control,
                                      QLabel** titleLabel) {
    auto* box = new QWidget(this);
    auto* labels = new QVBoxLayout;
    labels->setSpacing(2);
    auto* heading = quickLabel(title, 13, qevkit::FontWeight::semibold, qevkit::IvuColor::onNight, box);
    heading->setWordWrap(true);
    labels->addWidget(heading);
    if (titleLabel) *titleLabel = heading;
    if (help) {
        *help = quickLabel({}, 11, qevkit::FontWeight::regular, qevkit::IvuColor::onNightMuted, box);
        (*help)->setWordWrap(true);
        labels->addWidget(*help);
    }
    // Stacked puts the control under the words, left-aligned, for wide pickers. Otherwise the
    // words take the spare width and the control sits to their right, centred vertically.
    if (stacked) {
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addLayout(labels);
        layout->addWidget(control, 0, Qt::AlignLeft);
    } else {
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        layout->addLayout(labels, 1);
        layout->addWidget(control, 0, Qt::AlignVCenter);
    }
    return box;
}

QWidget* IvuOrbQuickSettingsView::section(ivukit::IvuOrbQuickGroup group) {
    auto* box = new QWidget(this);
    // The section's name carries the group's raw value. rawValue is a string_view, so its data and
    // size are passed together rather than relying on a terminator.
    box->setObjectName(QStringLiteral("ivu-orb-quick-") +
                       QString::fromUtf8(ivukit::IvuOrbQuickGroups::rawValue(group).data(),
                                         static_cast<int>(ivukit::IvuOrbQuickGroups::rawValue(group).size())));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);
    auto* title = quickLabel(quickText(ivukit::IvuOrbQuickGroups::titleKey(group)).toUpper(), 10,
                             qevkit::FontWeight::bold, qevkit::IvuColor::onNightMuted, box);
    QFont font = title->font();
    // Small bold capitals spaced out by 1.1 pixels form the section heading.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    title->setFont(font);
    layout->addWidget(title);

    using Group = ivukit::IvuOrbQuickGroup;
    switch (group) {
        case Group::appearance: {
            show_ = new QCheckBox(box);
            show_->setObjectName("ivu-orb-quick-show");
            show_->setAccessibleName(quickText("qev.ivu.orbQuick.show"));
            // toggled also fires when refresh calls setChecked, so the guard keeps refresh from
            // writing the value back.
            connect(show_, &QCheckBox::toggled, this, [this](bool on) {
                if (!refreshing_) voice_.setOrbVisible(on);
            });
            QLabel* help = nullptr;
            layout->addWidget(row(quickText("qev.ivu.orbQuick.show"), &help, false, show_));
            // row filled help through the out pointer, so it is non-null here.
            help->setText(quickText("qev.ivu.orbQuick.showHelp"));
            QWidget* sizes = nullptr;
            size_ = choicePicker("ivu-orb-quick-size", ivukit::IvuOrbSizes::allCases, ivukit::IvuOrbSizes::titleKey,
                                 box, &sizes);
            layout->addWidget(row(quickText("qev.ivuOrb.size"), nullptr, false, sizes));
            break;
        }
        case Group::placement: {
            position_ = new QComboBox(box);
            position_->setObjectName("ivu-orb-quick-position");
            for (const auto mode : ivukit::IvuOrbPlacements::allCases)
                position_->addItem(QString::fromStdString(actions_.placementWord(mode)), static_cast<int>(mode));
            // activated fires only for a user's pick, not for setCurrentIndex in refresh, so no
            // guard is needed. place_ is updated first so later refreshes keep showing the chosen
            // mode.
            connect(position_, &QComboBox::activated, this, [this](int index) {
                place_ = static_cast<ivukit::IvuOrbPlacement>(position_->itemData(index).toInt());
                actions_.choosePlacement(place_);
            });
            QLabel* help = nullptr;
            layout->addWidget(row(quickText("qev.ivuOrb.position"), &help, false, position_));
            help->setText(quickText("qev.ivu.orbQuick.placementHelp"));
            break;
        }
        case Group::announces: {
            QWidget* picker = nullptr;
            constexpr std::array speaks{ivukit::IvuSettings::Speak::silent, ivukit::IvuSettings::Speak::headlineOnly,
                                        ivukit::IvuSettings::Speak::fullFinding};
            announce_ =
                choicePicker("ivu-orb-quick-announce", speaks, ivukit::IvuOrbQuickWords::announceKey, box, &picker);
            // The help label is kept in announceHelp_ and filled by refresh, because its words
            // depend on the chosen mode and the language.
            layout->addWidget(row(quickText("qev.ivu.orbQuick.announce"), &announceHelp_, true, picker));
            break;
        }
        case Group::speaking: {
            // Without a review state, the persona menu's orb shows neverOpened, as the head does.
            auto* persona = new IvuPersonaMenu(state_.value_or(qevkit::HonestState::Kind::neverOpened), voice_, box);
            layout->addWidget(row(quickText("qev.ivu.orbQuick.voice"), nullptr, false, persona));
            auto* compare = quickButton(qevkitui::VantorQuietButtonStyle{}, quickText("qev.ivu.panel.compare.title"),
                                        qevkit::VantorIcon::voice, "ivu-orb-quick-compare", box);
            connect(compare, &QAbstractButton::clicked, this, [this] { actions_.compareVoices(); });
            layout->addWidget(compare, 0, Qt::AlignLeft);
            break;
        }
        case Group::microphone: {
            auto* buttons = new QWidget(box);
            auto* buttonRow = new QHBoxLayout(buttons);
            buttonRow->setContentsMargins(0, 0, 0, 0);
            micStop_ =
                quickButton(qevkitui::VantorTintedButtonStyle{qevkit::IconHue::violet}, quickText("qev.ivu.panel.stop"),
                            qevkit::VantorIcon::stop, "ivu-orb-quick-mic-stop", buttons);
            micOn_ = quickButton(qevkitui::VantorQuietButtonStyle{}, quickText("qev.ivu.orbQuick.micTurnOn"),
                                 qevkit::VantorIcon::mic, "ivu-orb-quick-mic-on", buttons);
            buttonRow->addWidget(micStop_);
            buttonRow->addWidget(micOn_);
            // The host pointer goes null if the host is destroyed; then Stop does nothing.
            connect(micStop_, &QAbstractButton::clicked, this, [this] {
                if (host_) host_->micOff();
            });
            connect(micOn_, &QAbstractButton::clicked, this, [this] { actions_.turnOnMic(); });
            // Title and help start empty; refresh sets them by whether the microphone is live.
            layout->addWidget(row({}, &micHelp_, false, buttons, &micTitle_));
            QWidget* modes = nullptr;
            micMode_ = choicePicker("ivu-orb-quick-mic-mode", ivukit::IvuMicModes::allCases,
                                    ivukit::IvuOrbQuickWords::micModeKey, box, &modes);
            // The mode's help sentence comes with the chat's microphone words.
            layout->addWidget(row(quickText("qev.ivu.orbQuick.micMode"), nullptr, true, modes));
            break;
        }
    }
    return box;
}

template <class Value, std::size_t count>
QButtonGroup* IvuOrbQuickSettingsView::choicePicker(const QString& id, const std::array<Value, count>& values,
                                                    std::string_view (*key)(Value), QWidget* parent, QWidget** holder) {
    std::vector<std::pair<int, QString>> items;
    for (const Value value : values) items.emplace_back(static_cast<int>(value), quickText(key(value)));
    QButtonGroup* group = quickSegments(id, items, parent, holder);
    // The clicked id is cast back to the value type and written as one quick choice. idClicked
    // comes only from clicks.
    connect(group, &QButtonGroup::idClicked, this, [this](int picked) { write({static_cast<Value>(picked)}); });
    return group;
}

void IvuOrbQuickSettingsView::build() {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 14, 16, 14);
    stack->setSpacing(12);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    orb_ = new IvuOrbView(44, this);
    orb_->setObjectName("ivu-orb-quick-orb");
    orb_->setSurface(ivukit::IvuOrbSurface::night);
    orb_->setState(state_.value_or(qevkit::HonestState::Kind::neverOpened));
    orb_->setFixedSize(44, 44);
    head->addWidget(orb_);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* title =
        quickLabel(quickText("qev.ivu.orbQuick.title"), 16, qevkit::FontWeight::bold, qevkit::IvuColor::onNight, this);
    titleRow->addWidget(title);
    QHBoxLayout* chipRow = nullptr;
    if (state_) {
        auto* chip = new IvuStateChip(this);
        chip->setObjectName("ivu-orb-quick-chip");
        chip->setContent(state_, false, {}, false, 11);
        chip->setFixedSize(chip->sizeHint());
        // A chip that does not fit beside the title goes under it.
        constexpr int quickHeadRoom = 360 - 2 * 16 - 44 - 12;
        if (title->sizeHint().width() + 8 + chip->sizeHint().width() <= quickHeadRoom) {
            titleRow->addWidget(chip);
        } else {
            chipRow = new QHBoxLayout;
            chipRow->addWidget(chip);
            chipRow->addStretch(1);
        }
    } else {
        // Without a state, a muted note stands where the chip would.
        auto* notRead = quickLabel(quickText("qev.ivu.orbQuick.notReadYet"), 11, qevkit::FontWeight::regular,
                                   qevkit::IvuColor::onNightMuted, this);
        notRead->setObjectName("ivu-orb-quick-not-read");
        titleRow->addWidget(notRead);
    }
    titleRow->addStretch(1);
    titles->addLayout(titleRow);
    if (chipRow) titles->addLayout(chipRow);
    auto* subtitle = quickLabel(quickText("qev.ivu.orbQuick.subtitle"), 11, qevkit::FontWeight::regular,
                                qevkit::IvuColor::onNightMuted, this);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    head->addLayout(titles, 1);
    stack->addLayout(head);

    auto* sections = new QVBoxLayout;
    sections->setSpacing(14);
    // Sections appear in allCases order, and each one sets the control pointers refresh relies on.
    for (const auto group : ivukit::IvuOrbQuickGroups::allCases) sections->addWidget(section(group));
    stack->addLayout(sections);

    auto* footer = new QHBoxLayout;
    auto* all = quickButton(qevkitui::VantorQuietButtonStyle{}, quickText("qev.ivu.orbQuick.allSettings"),
                            qevkit::VantorIcon::settings, "ivu-orb-quick-all-settings", this);
    connect(all, &QAbstractButton::clicked, this, [this] { actions_.allSettings(); });
    auto* done = quickButton(qevkitui::VantorPrimaryButtonStyle{}, quickText("qev.ivu.panel.compare.done"),
                             qevkit::VantorIcon::selected, "ivu-orb-quick-done", this);
    connect(done, &QAbstractButton::clicked, this, [this] { actions_.done(); });
    footer->addWidget(all);
    footer->addStretch(1);
    footer->addWidget(done);
    stack->addLayout(footer);
}

void IvuOrbQuickSettingsView::refresh() {
    // Raised for the whole pass so toggled signals and writes caused by setting controls are
    // ignored. It must be cleared at the end, or every later user edit would be dropped.
    refreshing_ = true;
    const ivukit::IvuSettings& settings = voice_.settings();
    const bool micLive = voice_.micLive();
    const bool speaks = voice_.speaksThisLanguage();
    orb_->setVoice(voice_.live().voice());

    show_->setChecked(settings.orbVisible());
    // Visibility cannot be changed while the microphone is live.
    show_->setEnabled(!micLive);
    // An unset size shows as medium.
    quickCheck(size_, static_cast<int>(settings.orbSize.value_or(ivukit::IvuOrbSize::medium)));
    // findData returns -1 for an unknown mode, which leaves the combo with no selection.
    position_->setCurrentIndex(position_->findData(static_cast<int>(place_)));
    quickCheck(announce_, static_cast<int>(settings.speak));
    // Announce choices are greyed out when the runtime does not speak the current language; the
    // help text depends on both the chosen mode and that fact.
    for (QAbstractButton* button : announce_->buttons()) button->setEnabled(speaks);
    announceHelp_->setText(quickText(ivukit::IvuOrbQuickWords::announceHelpKey(settings.speak, speaks)));

    const bool hosting = host_ && host_->hosting();
    const auto elsewhere = host_ ? host_->hostElsewhere() : std::nullopt;
    // With the host gone, the face is built as not hosting, with no other host and readiness
    // needsSignedBuild.
    const auto readiness = host_ ? host_->micReadiness() : ivukit::IvuMicReadiness::needsSignedBuild;
    const MicFace face = micFace_(micLive, readiness, hosting, elsewhere);
    micTitle_->setText(quickText(micLive ? "qev.ivu.panel.micOnTitle" : "qev.ivu.panel.micOffTitle"));
    micHelp_->setText(face.help ? QString::fromStdString(*face.help) : QString());
    // A face with no help hides the label so it leaves no gap.
    micHelp_->setVisible(face.help.has_value());
    // Exactly one of Stop and Turn on shows, by whether the microphone is live; Turn on's enabled
    // state comes from the face.
    micStop_->setVisible(micLive);
    micOn_->setVisible(!micLive);
    micOn_->setEnabled(face.enabled);
    quickCheck(micMode_, static_cast<int>(settings.micMode));
    refreshing_ = false;
}

void IvuOrbQuickSettingsView::write(const ivukit::IvuOrbQuickChoice& choice) {
    // Ignores picks that arrive while refresh is setting controls.
    if (refreshing_) return;
    // The choice applies itself to the settings inside the runtime's update callback.
    voice_.update([choice](ivukit::IvuSettings& settings) { choice.apply(settings); });
}

QSize IvuOrbQuickSettingsView::sizeHint() const {
    // heightForWidth at the current width lets wrapped labels count. With no layout, or a layout
    // that answers zero or less, it falls back to QFrame's own hint.
    const int height = layout() ? layout()->heightForWidth(width()) : 0;
    return {width(), height > 0 ? height : QFrame::sizeHint().height()};
}

void IvuOrbQuickSettingsView::keyPressEvent(QKeyEvent* event) {
    // Return and Enter, from the main keys or the keypad, act as Done and are consumed; other keys
    // go to QFrame.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        actions_.done();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace ivukitui
