/*
 * Builds the notifications settings tab as two columns of cards that sync() throws away and
 * rebuilds from the NotificationsPaneModel each time. The left column holds a delivery picker for
 * each kind plus the reset button. The right column holds the digest window with standing
 * conditions, quiet hours, per-project overrides and tone. Controls write straight into the model
 * and then call sync(), so the widgets are redrawn from the model rather than patched in place.
 * The model is created once and reloaded before the first build and on each non-spontaneous show.
 * A reviews change re-runs sync() so project rows track the current reviews.
 */
#include "vantorel/screens/settings/notifications_settings_pane.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QShowEvent>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/notifications/desk/notification_desk.h"
#include "qevkit/notifications/wording/notification_words.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/settings/settings_rows.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::NotificationDelivery;
using qevkit::NotificationKind;
using qevkit::Theme;

namespace {

// Title style shared by the standing-condition project names and the project rows: size 13,
// semibold, standard design.
constexpr qevkit::FontStyle kNotifyRowTitle{13, qevkit::FontWeight::semibold, qevkit::FontDesign::standard};

// Every visible string in this pane is looked up by key through the shared L10n instance.
std::string notifyText(const std::string& key) { return L10n::shared().t(key); }

// Starts from settingsui::body and then overrides font and colour. The object name is set only for
// a non-empty name, so unnamed labels keep Qt's empty default.
qevkitui::KitText* notifyLabel(const std::string& text, qevkit::FontStyle font, qevkit::ColorToken color,
                               const std::string& name = {}) {
    auto* view = settingsui::body(text);
    view->setFont(qevkitui::kitFont(font));
    view->setColor(color);
    if (!name.empty()) view->setObjectName(QString::fromStdString(name));
    return view;
}

// All five cards go through this wrapper, so they share the same SettingsRecordCard first argument
// of 16.
QWidget* notifyCard(QWidget* content) { return new SettingsRecordCard(16, content); }

QWidget* notifyRow(const std::string& title, const std::string& detail, QWidget* control) {
    return settingsui::titledRow(title, detail, control);
}

// The title becomes only the accessible name, not visible text. Each caller passes the same title
// to notifyRow, which shows it beside the box.
QCheckBox* notifySwitch(const std::string& title, bool on, const std::string& id) {
    auto* box = new QCheckBox;
    box->setObjectName(QString::fromStdString(id));
    box->setAccessibleName(QString::fromStdString(title));
    box->setChecked(on);
    return box;
}

// A row of radio buttons, one per choice, named "<id>-<raw>".
template <class Value>
QWidget* notifyRadios(const std::string& id, const std::string& label,
                      const std::vector<std::pair<Value, std::string>>& choices, Value current, bool enabled,
                      const std::function<void(Value)>& choose, const std::function<std::string(Value)>& raw) {
    auto* group = new QWidget;
    group->setObjectName(QString::fromStdString(id));
    group->setAccessibleName(QString::fromStdString(label));
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The QButtonGroup makes the radios exclusive. It is parented to the group widget, so it goes
    // away with it.
    auto* buttons = new QButtonGroup(group);
    for (const auto& [value, text] : choices) {
        auto* radio = new QRadioButton(QString::fromStdString(text));
        radio->setObjectName(QString::fromStdString(id + "-" + raw(value)));
        // Only the choice equal to current starts checked. If no choice matches, the row shows
        // with nothing selected.
        radio->setChecked(value == current);
        radio->setEnabled(enabled);
        buttons->addButton(radio);
        // clicked fires on user clicks but not on the setChecked above, so building the row saves
        // nothing. Clicking the already-checked radio calls choose again with the same value. Each
        // lambda holds its own copy of value.
        QObject::connect(radio, &QRadioButton::clicked, group, [choose, value] { choose(value); });
        row->addWidget(radio);
    }
    return group;
}

// Turns minutes since midnight into a QTime, e.g. 1350 → 22:30. A value of 1500 gives hour 25,
// which is invalid, and -60 gives hour -1. In both cases the editor falls back to the current time
// instead.
QTime notifyShownTime(int minute) {
    const QTime time(minute / 60, minute % 60);
    if (minute < 0 || !time.isValid()) return QTime::currentTime();
    return time;
}

}  // namespace

NotificationsSettingsPane::NotificationsSettingsPane(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    setObjectName("settings-notifications");
    // Copied into a local string so the desk lambda below captures the path by value and does not
    // reach back into AppState when called.
    const std::string support = state.context().paths.supportFolder;
    // The standing-conditions callback asks the shared NotificationDesk for the support folder
    // each time the model calls it, rather than taking a snapshot here.
    model_ = std::make_unique<qevkit::NotificationsPaneModel>(qevkit::NotificationsPaneModel::Parts{
        support, state.context().defaults,
        [support] { return qevkit::NotificationDesk::shared(support)->standingConditions(); }, L10n::shared()});
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(20);
    auto* left = new QWidget;
    left_ = settingsui::column(left, 16);
    auto* right = new QWidget;
    right_ = settingsui::column(right, 16);
    columns->addWidget(left, 1, Qt::AlignTop);
    columns->addWidget(right, 1, Qt::AlignTop);
    // Any change to the review list rebuilds the pane, which re-derives the project rows in
    // projectsCard.
    connect(&state.reviews(), &ReviewsState::qevReviewsChanged, this, &NotificationsSettingsPane::sync);
    // Reload comes before the first sync so the initial build shows the stored preferences, not
    // the model's starting state.
    model_->reload();
    sync();
}

NotificationsSettingsPane::~NotificationsSettingsPane() = default;

void NotificationsSettingsPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for example un-minimising. Only shows the
    // application triggers reload the model, so returning to the tab picks up changes made
    // elsewhere.
    if (event->spontaneous()) return;
    model_->reload();
    sync();
}

void NotificationsSettingsPane::sync() {
    // Both columns are emptied before refilling, so nothing from the previous build survives. Each
    // card reads its state fresh from the model.
    for (QVBoxLayout* column : {left_, right_}) settingsui::clear(column);
    left_->addWidget(kindsCard());
    auto* reset = new qevkitui::VantorButton(qevkitui::VantorButtonKind::primary(),
                                             QString::fromStdString(notifyText("vl.notify.pane.reset")));
    reset->setObjectName("settings-notify-reset");
    connect(reset, &QAbstractButton::clicked, this, [this] {
        // The model restores its defaults itself; the rebuild then shows every card with the
        // restored values.
        model_->reset();
        sync();
    });
    left_->addWidget(reset, 0, Qt::AlignLeft);
    right_->addWidget(digestCard());
    right_->addWidget(quietCard());
    right_->addWidget(projectsCard());
    right_->addWidget(toneCard());
}

QWidget* NotificationsSettingsPane::kindsCard() {
    const L10n& l10n = L10n::shared();
    auto* content = new QWidget;
    QVBoxLayout* column = settingsui::column(content, 12);
    column->addWidget(new qevkitui::SectionOverline(QString::fromStdString(notifyText("vl.notify.pane.kinds"))));
    // Shown above the pickers when the model reports that stored preferences could not be read.
    // The pickers still render from whatever the model holds.
    if (model_->unreadable())
        column->addWidget(notifyLabel(notifyText("vl.notify.pane.unreadable"), Theme::body,
                                      qevkit::StateColor::unverified, "settings-notify-unreadable"));
    // saveError holds the message text, shown as is, after a failed save. It clears or changes
    // only when the model says so.
    if (model_->saveError())
        column->addWidget(
            notifyLabel(*model_->saveError(), Theme::body, qevkit::StateColor::blocked, "settings-notify-save-error"));
    // Built once per card and shared by every kind's picker, in the order alert, digest, off. The
    // raw delivery values also form the last part of each radio's object name.
    const std::vector<std::pair<NotificationDelivery, std::string>> deliveries = {
        {NotificationDelivery::alert, notifyText("vl.notify.pane.delivery.alert")},
        {NotificationDelivery::digest, notifyText("vl.notify.pane.delivery.digest")},
        {NotificationDelivery::off, notifyText("vl.notify.pane.delivery.off")}};
    for (NotificationKind kind : qevkit::NotificationsPaneModel::kinds()) {
        const std::string raw(qevkit::rawValue(kind));
        // A dimmed kind keeps its row, but its radios are disabled and the whole block is faded
        // below.
        const bool dimmed = qevkit::NotificationsPaneModel::dimmed(kind);
        auto* block = new QWidget;
        block->setObjectName(QString::fromStdString("settings-notify-row-" + raw));
        QVBoxLayout* blockColumn = settingsui::column(block, 8);
        const std::string title = qevkit::NotificationsPaneModel::title(kind, l10n);
        // Radio object names come out as "settings-notify-<kind>-<delivery>".
        auto* picker = notifyRadios<NotificationDelivery>(
            "settings-notify-" + raw, title, deliveries, model_->delivery(kind), !dimmed,
            [this, kind](NotificationDelivery d) {
                model_->setDelivery(kind, d);
                sync();
            },
            [](NotificationDelivery d) { return std::string(qevkit::rawValue(d)); });
        auto* row = notifyRow(title, model_->help(kind, l10n), picker);
        blockColumn->addWidget(row);
        // Sound and badge boxes appear only for kinds the model says have options.
        if (model_->showsOptions(kind)) {
            const qevkit::KindPreference preference = model_->prefs().preference(kind);
            auto* options = new QWidget;
            auto* optionsRow = new QHBoxLayout(options);
            optionsRow->setContentsMargins(0, 0, 0, 0);
            optionsRow->setSpacing(12);
            auto* sound = new QCheckBox(QString::fromStdString(notifyText("vl.notify.pane.sound")));
            sound->setObjectName(QString::fromStdString("settings-notify-" + raw + "-sound"));
            // The box is checked before toggled is connected, so setting the stored value does not
            // write it back to the model.
            sound->setChecked(preference.sound);
            connect(sound, &QCheckBox::toggled, this, [this, kind](bool on) {
                model_->setSound(kind, on);
                sync();
            });
            auto* badge = new QCheckBox(QString::fromStdString(notifyText("vl.notify.pane.badge")));
            badge->setObjectName(QString::fromStdString("settings-notify-" + raw + "-badge"));
            badge->setChecked(preference.badge);
            connect(badge, &QCheckBox::toggled, this, [this, kind](bool on) {
                model_->setBadge(kind, on);
                sync();
            });
            optionsRow->addWidget(sound);
            optionsRow->addWidget(badge);
            optionsRow->addStretch(1);
            blockColumn->addWidget(options);
        }
        if (dimmed) {
            // The effect is parented to the block and drawn at 55% opacity, covering the picker
            // and any option boxes.
            auto* faded = new QGraphicsOpacityEffect(block);
            faded->setOpacity(0.55);
            block->setGraphicsEffect(faded);
        }
        column->addWidget(block);
    }
    return notifyCard(content);
}

QWidget* NotificationsSettingsPane::digestCard() {
    const L10n& l10n = L10n::shared();
    auto* content = new QWidget;
    QVBoxLayout* column = settingsui::column(content, 12);
    column->addWidget(new qevkitui::SectionOverline(QString::fromStdString(notifyText("vl.notify.pane.digest"))));
    auto* window = new QComboBox;
    window->setObjectName("settings-notify-digest-window");
    window->setAccessibleName(QString::fromStdString(notifyText("vl.notify.pane.digestRow")));
    // Keep this list in the enum's value order. The selection below uses the stored window's
    // integer as a position, while activation reads the item data back, and the two agree only
    // when position equals value.
    for (qevkit::DigestWindow w : {qevkit::DigestWindow::halfHour, qevkit::DigestWindow::hour,
                                   qevkit::DigestWindow::fourHours, qevkit::DigestWindow::daily})
        window->addItem(QString::fromStdString(qevkit::NotificationsPaneModel::windowTitle(w, l10n)),
                        static_cast<int>(w));
    window->setCurrentIndex(static_cast<int>(model_->prefs().digestWindow));
    // activated fires only on a user choice, not on the setCurrentIndex above, so building the
    // combo saves nothing. The captured window pointer is valid because the combo lives until the
    // next sync.
    connect(window, &QComboBox::activated, this, [this, window](int index) {
        model_->setDigestWindow(static_cast<qevkit::DigestWindow>(window->itemData(index).toInt()));
        sync();
    });
    column->addWidget(
        notifyRow(notifyText("vl.notify.pane.digestRow"), notifyText("vl.notify.pane.digestHelp"), window));
    column->addWidget(new qevkitui::SectionOverline(QString::fromStdString(notifyText("vl.notify.pane.standing"))));
    // When there are no standing conditions, a muted note replaces the per-project list.
    if (model_->standing().empty()) {
        column->addWidget(notifyLabel(notifyText("vl.notify.pane.standingNone"), Theme::body, Theme::vantorMuted,
                                      "settings-notify-standing-none"));
    } else {
        // The map's order is the names' plain order.
        for (const auto& [name, condition] : model_->standing()) {
            auto* entry = new QWidget;
            QVBoxLayout* entryColumn = settingsui::column(entry, 2);
            entryColumn->addWidget(
                notifyLabel(qevkit::NotificationWords::project(l10n, name), kNotifyRowTitle, Theme::vantorInk));
            entryColumn->addWidget(notifyLabel(qevkit::NotificationsPaneModel::standingLine(condition, l10n),
                                               Theme::body, qevkit::StateColor::unverified));
            column->addWidget(entry);
        }
    }
    // The footnote appears whether or not any conditions are listed.
    column->addWidget(notifyLabel(notifyText("vl.notify.pane.standingFoot"), Theme::body, Theme::vantorMuted));
    return notifyCard(content);
}

QWidget* NotificationsSettingsPane::quietCard() {
    // Read by reference during this build only. Any change goes through a setter followed by a
    // rebuild, which reads it again.
    const qevkit::QuietHours& quiet = model_->prefs().quietHours;
    auto* content = new QWidget;
    QVBoxLayout* column = settingsui::column(content, 12);
    column->addWidget(new qevkitui::SectionOverline(QString::fromStdString(notifyText("vl.notify.pane.quiet"))));
    auto* hold = notifySwitch(notifyText("vl.notify.pane.quietHold"), quiet.enabled, "settings-notify-quiet-hours");
    connect(hold, &QCheckBox::toggled, this, [this](bool on) {
        model_->setQuietHoursEnabled(on);
        sync();
    });
    column->addWidget(
        notifyRow(notifyText("vl.notify.pane.quietHold"), notifyText("vl.notify.pane.quietHoldHelp"), hold));
    // Start/end editors and the high-priority switch exist only while quiet hours are on. Turning
    // them on rebuilds the card to add them.
    if (quiet.enabled) {
        auto* times = new QWidget;
        auto* timesRow = new QHBoxLayout(times);
        timesRow->setContentsMargins(0, 0, 0, 0);
        timesRow->setSpacing(12);
        // Captures timesRow and this by reference; it runs right away, twice, and is not stored.
        // set is the model setter for start or end.
        auto picker = [&](const std::string& key, int minute, const char* id,
                          void (qevkit::NotificationsPaneModel::*set)(int)) {
            timesRow->addWidget(notifyLabel(notifyText(key), Theme::body, Theme::vantorInk));
            auto* edit = new QTimeEdit(notifyShownTime(minute));
            edit->setObjectName(id);
            edit->setDisplayFormat("HH:mm");
            edit->setAccessibleName(QString::fromStdString(notifyText(key)));
            // userTimeChanged fires only on user edits. The time goes back to minutes since
            // midnight, e.g. 07:45 → 465.
            connect(edit, &QTimeEdit::userTimeChanged, this, [this, set](QTime time) {
                // On a plain successful save nothing is rebuilt, so the editor stays in place
                // while the user keeps stepping through hours and minutes.
                const auto before = model_->saveError();
                (model_.get()->*set)(time.hour() * 60 + time.minute());
                // A failed save shows its reason and the stored time again.
                if (model_->saveError() != before) sync();
            });
            timesRow->addWidget(edit);
        };
        // Each editor gets a label, object name and model setter; the from and to editors differ
        // only in these.
        picker("vl.notify.pane.quietFrom", quiet.startMinute, "settings-notify-quiet-from",
               &qevkit::NotificationsPaneModel::setQuietStart);
        picker("vl.notify.pane.quietTo", quiet.endMinute, "settings-notify-quiet-to",
               &qevkit::NotificationsPaneModel::setQuietEnd);
        timesRow->addStretch(1);
        column->addWidget(times);
        auto* high = notifySwitch(notifyText("vl.notify.pane.quietHigh"), quiet.letHighThrough,
                                  "settings-notify-quiet-hours-high");
        connect(high, &QCheckBox::toggled, this, [this](bool on) {
            model_->setLetHighThrough(on);
            sync();
        });
        column->addWidget(
            notifyRow(notifyText("vl.notify.pane.quietHigh"), notifyText("vl.notify.pane.quietHighHelp"), high));
    }
    return notifyCard(content);
}

QWidget* NotificationsSettingsPane::projectsCard() {
    const L10n& l10n = L10n::shared();
    auto* content = new QWidget;
    QVBoxLayout* column = settingsui::column(content, 12);
    column->addWidget(new qevkitui::SectionOverline(QString::fromStdString(notifyText("vl.notify.pane.projects"))));
    // Rows are derived from the model together with the current review list; they can change even
    // when the preferences do not.
    const auto rows = model_->projectRows(state_.reviews().qevReviews());
    if (rows.empty())
        column->addWidget(notifyLabel(notifyText("vl.notify.pane.projectsNone"), Theme::body, Theme::vantorMuted,
                                      "settings-notify-projects-none"));
    for (const auto& row : rows) {
        auto* line = new QWidget;
        // Project names go into object names unchanged, so each row and its combo and state label
        // are found by project name.
        line->setObjectName(QString::fromStdString("settings-notify-project-row-" + row.name));
        auto* lineRow = new QHBoxLayout(line);
        lineRow->setContentsMargins(0, 0, 0, 0);
        lineRow->setSpacing(8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(notifyLabel(row.name, kNotifyRowTitle, Theme::vantorInk));
        // The state label appears only when the row carries a kind. Partially reviewed maps to the
        // attention colour, complete-clean to observed, and any other kind to blocked.
        if (row.kind) {
            const qevkit::ColorToken color =
                *row.kind == qevkit::HonestState::Kind::partiallyReviewed ? qevkit::StateColor::attention
                : *row.kind == qevkit::HonestState::Kind::completeClean   ? qevkit::StateColor::observed
                                                                          : qevkit::StateColor::blocked;
            texts->addWidget(
                notifyLabel(qevkit::word(*row.kind),
                            qevkit::FontStyle{11, qevkit::FontWeight::medium, qevkit::FontDesign::standard}, color,
                            "settings-notify-project-state-" + row.name));
        }
        lineRow->addLayout(texts, 1);
        auto* picker = new QComboBox;
        picker->setObjectName(QString::fromStdString("settings-notify-project-" + row.name));
        picker->setAccessibleName(QString::fromStdString(row.name));
        // Same rule as the digest combo: the order here must match the override values, since the
        // index below is the stored override's integer.
        for (qevkit::ProjectOverride value :
             {qevkit::ProjectOverride::followDefaults, qevkit::ProjectOverride::onlyHigh,
              qevkit::ProjectOverride::digestOnly, qevkit::ProjectOverride::muted})
            picker->addItem(QString::fromStdString(qevkit::NotificationsPaneModel::overrideTitle(value, l10n)),
                            static_cast<int>(value));
        picker->setCurrentIndex(static_cast<int>(model_->projectOverride(row.name)));
        // Copied so the lambda keeps the name after the local rows vector is gone.
        const std::string name = row.name;
        connect(picker, &QComboBox::activated, this, [this, picker, name](int index) {
            model_->setProjectOverride(name, static_cast<qevkit::ProjectOverride>(picker->itemData(index).toInt()));
            sync();
        });
        lineRow->addWidget(picker, 0, Qt::AlignTop);
        column->addWidget(line);
    }
    column->addWidget(notifyLabel(notifyText("vl.notify.pane.projectsHelp"), Theme::body, Theme::vantorMuted));
    return notifyCard(content);
}

QWidget* NotificationsSettingsPane::toneCard() {
    auto* content = new QWidget;
    QVBoxLayout* column = settingsui::column(content, 12);
    column->addWidget(new qevkitui::SectionOverline(QString::fromStdString(notifyText("vl.notify.pane.toneTitle"))));
    // The tone picker is always enabled, unlike kind pickers for dimmed kinds.
    auto* picker = notifyRadios<qevkit::Tone>(
        "settings-notify-tone", notifyText("vl.notify.pane.toneRow"),
        {{qevkit::Tone::plain, notifyText("vl.notify.pane.tonePlain")},
         {qevkit::Tone::vibe, notifyText("vl.notify.pane.toneVibe")}},
        model_->tone(), true,
        [this](qevkit::Tone tone) {
            // Saves the tone, then rebuilds so the checked radio mirrors what the model now holds.
            model_->setTone(tone);
            sync();
        },
        [](qevkit::Tone tone) { return std::string(qevkit::rawValue(tone)); });
    column->addWidget(notifyRow(notifyText("vl.notify.pane.toneRow"), notifyText("vl.notify.pane.toneHelp"), picker));
    return notifyCard(content);
}

}  // namespace vantorel
