/*
 * Builds the fixed-width review column of the settings window: the review engine card, the
 * heartbeat and notification delivery card, and the finding-domains section, stacked in that
 * order. Each card is a DeliveryCard that clears and refills all of its content when a source
 * fires: the hub's configuration, the settings view store, the shared SettingsReviewSaves object
 * or the review list. Controls change the hub's QevConfig through editDelivery, so each edit leads
 * to qevConfigChanged and a rebuild. The engine controls also save the config through the config
 * service straight away, while the delivery card's controls only publish and its save button hands
 * off to SettingsReviewSaves. The domains section also starts a background connector check, and
 * the check's rows land in the view store.
 */
#include "vantorel/screens/settings/settings_delivery_column.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit/connectors/doctor/connector_doctor.h"
#include "qevkit/connectors/doctor/ide_detection.h"
#include "qevkit/connectors/pane/ide_row_actions.h"
#include "qevkit/connectors/spool/connector_spool.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/live/agents/agent_platform_registry.h"
#include "qevkit/review/config/qev_config_service.h"
#include "qevkit/settings/review/settings_review_words.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/reviewpanes/review_settings_session.h"
#include "vantorel/screens/settings/settings_review_saves.h"
#include "vantorel/screens/settings/settings_rows.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::Theme;

namespace {

// Looks the key up in the shared localization table.
std::string deliveryText(const std::string& key) { return L10n::shared().t(key); }

// A body label with its font and colour overridden; the optional name is passed to
// settingsui::body.
qevkitui::KitText* deliveryLabel(const std::string& text, qevkit::FontStyle font, qevkit::ColorToken color,
                                 const char* name = nullptr) {
    auto* view = settingsui::body(text, name);
    view->setFont(qevkitui::kitFont(font));
    view->setColor(color);
    return view;
}

// Edits a copy of the hub's configuration and publishes it.
void editDelivery(AppState& state, const std::function<void(qevkit::QevConfig&)>& edit) {
    // The cards redraw on qevConfigChanged, so every change is made on a copy and handed back
    // through setQevConfig instead of touching the hub's value.
    qevkit::QevConfig config = state.configuration().qevConfig();
    edit(config);
    state.configuration().setQevConfig(std::move(config));
}

// A card whose content is rebuilt by `fill` whenever one of the sources
// changes.
class DeliveryCard : public QWidget {
public:
    using Fill = std::function<void(QVBoxLayout*)>;
    // Fills once at construction, so the card has content before any source signal arrives.
    DeliveryCard(const char* name, Fill fill) : fill_(std::move(fill)) {
        setObjectName(name);
        auto* outer = settingsui::column(this, 0);
        content_ = new QWidget;
        column_ = settingsui::column(content_, 12);
        outer->addWidget(new SettingsRecordCard(16, content_));
        redraw();
    }
    // Each redraw replaces every widget from the previous fill. This is why the heartbeat handler
    // below avoids redrawing while the slider is being dragged.
    void redraw() {
        settingsui::clear(column_);
        fill_(column_);
    }

private:
    Fill fill_;
    QWidget* content_;
    QVBoxLayout* column_;
};

// The review engine: the master switch and the tier of each scope.
QWidget* engineCard(SettingsTabParts parts) {
    AppState& state = parts.context.state;
    // The saves object is shared through SettingsReviewSaves::of; the engine and delivery cards
    // both redraw on its changed signal.
    SettingsReviewSaves& saves = SettingsReviewSaves::of(state, parts.view);
    saves.noteEngineShown();
    auto* card = new DeliveryCard("settings-review-engine", [&state, &saves](QVBoxLayout* column) {
        const qevkit::QevConfig& config = state.configuration().qevConfig();
        const L10n& l10n = L10n::shared();
        column->addWidget(
            new qevkitui::SectionOverline(QString::fromStdString(deliveryText("vl.prefs.review.engine"))));

        auto* enabled = new QCheckBox;
        enabled->setObjectName("settings-review-enabled");
        enabled->setAccessibleName(QString::fromStdString(deliveryText("vl.prefs.review.independentReview")));
        enabled->setChecked(config.enabled);
        // Order matters: the config is published first, so saveConfig reads the new value, and
        // only then is SettingsReviewSaves asked to save.
        QObject::connect(enabled, &QCheckBox::toggled, enabled, [&state, &saves](bool on) {
            editDelivery(state, [on](qevkit::QevConfig& c) { c.enabled = on; });
            state.context().qevConfigService.saveConfig(state.configuration().qevConfig());
            saves.save(SettingsReviewSaves::Origin::engineSwitch);
        });
        column->addWidget(settingsui::titledRow(deliveryText("vl.prefs.review.independentReview"),
                                                deliveryText("vl.prefs.review.independentReviewHelp"), enabled));

        // When tiers are not available the pickers stay visible with the current tier but cannot
        // be changed.
        const bool available = qevkit::SettingsEngine::tiersAvailable(config);
        for (qevkit::SettingsEngineScope scope : qevkit::SettingsEngine::scopes) {
            auto* depth = new QWidget;
            auto* depthRow = new QHBoxLayout(depth);
            depthRow->setContentsMargins(0, 0, 0, 0);
            depthRow->setSpacing(8);
            const std::string title = qevkit::SettingsEngine::title(scope, l10n);
            depthRow->addWidget(
                deliveryLabel(title, qevkit::FontStyle{13, qevkit::FontWeight::semibold, qevkit::FontDesign::standard},
                              Theme::vantorInk),
                1);
            auto* picker = new QComboBox;
            picker->setObjectName(QString::fromStdString("settings-review-depth-" +
                                                         std::string(qevkit::SettingsEngine::repositoryKey(scope))));
            picker->setAccessibleName(QString::fromStdString(title));
            // Each item carries the tier's integer value. The picker selects rows by that integer
            // used as an index, so the tiers must be listed in enum order from zero.
            for (qevkit::SettingsEngineTier tier : qevkit::SettingsEngine::tiers)
                picker->addItem(QString::fromStdString(qevkit::SettingsEngine::label(tier, l10n)),
                                static_cast<int>(tier));
            const auto current = qevkit::SettingsEngine::row(config, scope);
            // When the config matches no tier, a custom row with data -1 is appended and selected
            // as the last item. For example, with three tiers it sits at index 3, which is count()
            // - 1.
            if (!current) picker->addItem(QString::fromStdString(qevkit::SettingsEngine::customLabel(l10n)), -1);
            picker->setCurrentIndex(current ? static_cast<int>(*current) : picker->count() - 1);
            picker->setEnabled(available);
            // activated fires only on user choice, so setting the current index above does not
            // trigger a save.
            QObject::connect(picker, &QComboBox::activated, picker, [&state, &saves, picker, scope, title](int index) {
                const int value = picker->itemData(index).toInt();
                if (value < 0) return;  // the custom row only says what the repository does
                const auto tier = static_cast<qevkit::SettingsEngineTier>(value);
                editDelivery(state, [&](qevkit::QevConfig& c) { qevkit::SettingsEngine::set(c, tier, scope); });
                state.context().qevConfigService.saveConfig(state.configuration().qevConfig());
                // The text passed to the saves object reads as the scope title, an arrow and the
                // chosen tier's label.
                saves.chooseTier(tier, scope, title + " \u2192 " + qevkit::SettingsEngine::label(tier, L10n::shared()));
            });
            depthRow->addWidget(picker);
            column->addWidget(depth);
        }
        column->addWidget(deliveryLabel(deliveryText("vl.prefs.review.engineNote"), Theme::body, Theme::vantorMuted));
        // The saves object's latest engine note and error are drawn under the pickers; its changed
        // signal redraws them.
        if (saves.engineNote())
            column->addWidget(deliveryLabel(*saves.engineNote(), Theme::monoSmall, Theme::vantorMuted,
                                            "settings-review-engine-note"));
        if (saves.engineError())
            column->addWidget(deliveryLabel(*saves.engineError(), Theme::monoSmall, qevkit::StateColor::blocked,
                                            "settings-review-engine-error"));
    });
    QObject::connect(&state.configuration(), &ConfigurationState::qevConfigChanged, card, [card] { card->redraw(); });
    QObject::connect(&saves, &SettingsReviewSaves::changed, card, [card] { card->redraw(); });
    return card;
}

QWidget* deliveryCard(SettingsTabParts parts) {
    AppState& state = parts.context.state;
    SettingsViewStore& view = parts.view;
    SettingsReviewSaves& saves = SettingsReviewSaves::of(state, view);
    auto* card = new DeliveryCard("settings-delivery", [&state, &view, &saves](QVBoxLayout* column) {
        const qevkit::QevConfig& config = state.configuration().qevConfig();
        const L10n& l10n = L10n::shared();
        column->addWidget(
            new qevkitui::SectionOverline(QString::fromStdString(deliveryText("vl.settings.overline.heartbeat"))));
        column->addWidget(settingsui::body(deliveryText("vl.settings.theRecordNeverNagsSo")));
        column->addWidget(settingsui::muted(deliveryText("vl.settings.heartbeatIsHowOftenControl")));

        auto* beat = new QWidget;
        auto* beatRow = new QHBoxLayout(beat);
        beatRow->setContentsMargins(0, 0, 0, 0);
        beatRow->setSpacing(8);
        // The label has a fixed width and one line, so the slider does not move when the number of
        // digits changes.
        auto* beatLabel = settingsui::body(
            "Heartbeat " + std::to_string(qevkit::SettingsDelivery::heartbeatShown(config.heartbeatSeconds)) + "s",
            "settings-heartbeat-label");
        beatLabel->setMaxLines(1);
        beatLabel->setFixedWidth(96);
        beatRow->addWidget(beatLabel);
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName("settings-heartbeat");
        slider->setAccessibleName(QString::fromStdString(deliveryText("vl.settings.heartbeatSeconds")));
        // The range is 5 to 120 with steps of 5 for keys and clicks. Dragging can still give
        // values in between, and heartbeatStored turns the slider value into what is stored.
        slider->setRange(5, 120);
        slider->setSingleStep(5);
        slider->setPageStep(5);
        {
            // Without the blocker, setting the initial value would emit valueChanged, publish the
            // config and start another redraw from inside this one. setValue also clamps to the
            // range set above, so a stored 300 would show as 120.
            const QSignalBlocker quiet(slider);
            slider->setValue(static_cast<int>(config.heartbeatSeconds));
        }
        // Each slider move only publishes the config; nothing is saved here.
        QObject::connect(slider, &QSlider::valueChanged, slider, [&state](int value) {
            editDelivery(state, [value](qevkit::QevConfig& c) {
                c.heartbeatSeconds = qevkit::SettingsDelivery::heartbeatStored(value);
            });
        });
        beatRow->addWidget(slider, 1);
        column->addWidget(beat);

        // One row per switch: the label key, the object name, the current value and how to write a
        // new value into the config.
        struct Toggle {
            const char* key;
            const char* id;
            bool on;
            std::function<void(qevkit::QevConfig&, bool)> store;
        };
        const Toggle toggles[] = {
            {"vl.settings.autoPushHigh", "settings-auto-push-high", config.autoPushHighToAlerts,
             [](qevkit::QevConfig& c, bool on) { c.autoPushHighToAlerts = on; }},
            {"vl.settings.desktopNotifications", "settings-desktop-notifications", config.desktopNotifications,
             [](qevkit::QevConfig& c, bool on) { c.desktopNotifications = on; }},
            {"vl.settings.notifyClean", "settings-notify-include-clean", config.notifyIncludeCleanEffective(),
             [](qevkit::QevConfig& c, bool on) { c.notifyIncludeClean = on; }},
            {"vl.settings.sessionInject", "settings-session-inject", config.sessionInjectEnabled,
             [](qevkit::QevConfig& c, bool on) { c.sessionInjectEnabled = on; }},
        };
        for (const Toggle& t : toggles) {
            auto* row = new SettingsSwitchRow(QString::fromStdString(deliveryText(t.key)), t.on, t.id);
            // store is copied into the lambda because the toggles array ends when the fill
            // returns.
            QObject::connect(row, &SettingsSwitchRow::toggled, row, [&state, store = t.store](bool on) {
                editDelivery(state, [&](qevkit::QevConfig& c) { store(c, on); });
            });
            column->addWidget(row);
        }

        auto* severity = new QWidget;
        auto* severityRow = new QHBoxLayout(severity);
        severityRow->setContentsMargins(0, 0, 0, 0);
        severityRow->setSpacing(8);
        severityRow->addWidget(settingsui::body(deliveryText("vl.settings.minimumSeverity")), 1);
        auto* picker = new QComboBox;
        picker->setObjectName("settings-min-severity");
        picker->setAccessibleName(QString::fromStdString(deliveryText("vl.settings.minimumSeverity")));
        // Each item's data is the severity value string that is written to notifyMinSeverity.
        for (const auto& choice : qevkit::SettingsDelivery::severityChoices(l10n))
            picker->addItem(QString::fromStdString(choice.label), QString::fromUtf8(choice.value.data()));
        // A value none of the three: nothing chosen.
        picker->setCurrentIndex(picker->findData(QString::fromStdString(config.notifyMinSeverity)));
        // Writes the chosen row's data string, not its localized label.
        QObject::connect(picker, &QComboBox::activated, picker, [&state, picker](int index) {
            const std::string value = picker->itemData(index).toString().toStdString();
            editDelivery(state, [&](qevkit::QevConfig& c) { c.notifyMinSeverity = value; });
        });
        severityRow->addWidget(picker);
        column->addWidget(severity);
        column->addWidget(settingsui::muted(deliveryText("vl.settings.checksEveryChannelThatCarries")));
        auto* rule = new QFrame;
        rule->setFrameShape(QFrame::HLine);
        column->addWidget(rule);

        auto* save = new QPushButton(QString::fromStdString(deliveryText("vl.settings.saveToEachRepo")));
        save->setObjectName("settings-delivery-save");
        // Disabled while a save is running, so it cannot start a second one.
        save->setEnabled(!saves.saving());
        QObject::connect(save, &QPushButton::clicked, save,
                         [&saves] { saves.save(SettingsReviewSaves::Origin::delivery); });
        column->addWidget(save, 0, Qt::AlignLeft);
        auto* foot = settingsui::muted(deliveryText("vl.settings.theWorkerReadsTheseFrom"));
        foot->setFont(qevkitui::kitFont(10));
        column->addWidget(foot);
        if (saves.saving()) {
            // Progress is shown as done of total while saving; the saves object's changed signal
            // redraws the card so the count advances.
            const auto [done, total] = saves.session().progress();
            column->addWidget(deliveryLabel(
                l10n.t("vl.settings.saving", {{"done", std::to_string(done)}, {"total", std::to_string(total)}}),
                Theme::monoSmall, Theme::vantorMuted, "settings-delivery-progress"));
        }
        auto* outcome = settingsui::outcome("settings-delivery-outcome");
        // The outcome line shows the delivery note or error held in the view store.
        settingsui::showOutcome(outcome, view.state().deliveryNote, view.state().deliveryError);
        column->addWidget(outcome);
    });
    // The slider is not rebuilt while it is dragged: only the label follows.
    QObject::connect(&state.configuration(), &ConfigurationState::qevConfigChanged, card, [card, &state] {
        // The slider is looked up by its object name. A redraw during a drag would replace the
        // slider under the pointer, so only the label text is updated then.
        auto* slider = card->findChild<QSlider*>("settings-heartbeat");
        if (slider && slider->isSliderDown()) {
            if (auto* label = card->findChild<qevkitui::KitText*>("settings-heartbeat-label"))
                label->setText(QString::fromStdString("Heartbeat " +
                                                      std::to_string(qevkit::SettingsDelivery::heartbeatShown(
                                                          state.configuration().qevConfig().heartbeatSeconds)) +
                                                      "s"));
            return;
        }
        card->redraw();
    });
    // View-store changes, such as a new delivery note or error, rebuild the card.
    QObject::connect(&view, &SettingsViewStore::changed, card, [card] { card->redraw(); });
    QObject::connect(&saves, &SettingsReviewSaves::changed, card, [card] { card->redraw(); });
    return card;
}

QWidget* domainsSection(SettingsTabParts parts) {
    AppState& state = parts.context.state;
    SettingsViewStore& view = parts.view;
    auto* card = new DeliveryCard("settings-domains-card", [&state, &view](QVBoxLayout* column) {
        const qevkit::QevConfig& config = state.configuration().qevConfig();
        // The review list is used only for the per-domain finding counts, which is why
        // qevReviewsChanged also redraws this card.
        const auto& reviews = state.reviews().qevReviews();
        const L10n& l10n = L10n::shared();
        auto* intro = settingsui::muted(deliveryText("vl.settings.chooseWhichGovernanceDomainsGenerate"));
        intro->setFont(qevkitui::kitFont(11));
        column->addWidget(intro);
        // Each domain gets a row with its name, its finding count across all reviews, an active or
        // board-only state line, and a checkbox.
        for (const qevkit::SettingsDomain& domain : qevkit::SettingsDomains::all()) {
            const std::string name = qevkit::SettingsDomains::name(domain, l10n);
            const bool on = qevkit::SettingsDomains::isOn(config, domain);
            auto* row = new QWidget;
            row->setObjectName(QString::fromStdString("settings-domain-row-" + std::string(domain.id)));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 2, 0, 2);
            line->setSpacing(8);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            auto* head = new QHBoxLayout;
            head->setSpacing(4);
            head->addWidget(deliveryLabel(name, Theme::label, Theme::vantorInk));
            // The count text is given both the domain's finding count and the total number of
            // reviews.
            head->addWidget(
                deliveryLabel(qevkit::SettingsDomains::countText(
                                  qevkit::SettingsDomains::findingCount(reviews, domain.id), reviews.size(), l10n),
                              Theme::monoSmall, Theme::vantorMuted,
                              ("settings-domain-count-" + std::string(domain.id)).c_str()),
                1);
            texts->addLayout(head);
            texts->addWidget(deliveryLabel(
                deliveryText(on ? "vl.settings.domain.active" : "vl.settings.domain.boardOnly"), Theme::monoSmall,
                Theme::vantorMuted, ("settings-domain-state-" + std::string(domain.id)).c_str()));
            line->addLayout(texts, 1);
            auto* toggle = new QCheckBox;
            toggle->setObjectName(QString::fromStdString("settings-domain-" + std::string(domain.id)));
            toggle->setAccessibleName(
                QString::fromStdString(l10n.t("vl.settings.domain.notifyFor", {{"domain", name}})));
            toggle->setChecked(on);
            // Toggling only publishes the config; the redraw then updates the state line under the
            // name.
            QObject::connect(toggle, &QCheckBox::toggled, toggle, [&state, &domain](bool value) {
                editDelivery(state, [&](qevkit::QevConfig& c) { qevkit::SettingsDomains::setOn(c, domain, value); });
            });
            line->addWidget(toggle);
            column->addWidget(row);
        }
        auto* reset = new QWidget;
        auto* resetRow = new QHBoxLayout(reset);
        resetRow->setContentsMargins(0, 0, 0, 0);
        auto* resetButton = new QPushButton(QString::fromStdString(deliveryText("vl.settings.resetAll")));
        resetButton->setObjectName("settings-domain-reset-all");
        // Turns every domain back on one at a time, so each domain publishes the config on its
        // own.
        QObject::connect(resetButton, &QPushButton::clicked, resetButton, [&state] {
            for (const qevkit::SettingsDomain& domain : qevkit::SettingsDomains::all())
                editDelivery(state, [&](qevkit::QevConfig& c) { qevkit::SettingsDomains::setOn(c, domain, true); });
        });
        resetRow->addWidget(resetButton);
        resetRow->addStretch(1);
        auto* resetNote = settingsui::muted(deliveryText("vl.settings.resetReEnablesAllDomains"));
        resetNote->setFont(qevkitui::kitFont(10));
        resetRow->addWidget(resetNote);
        column->addWidget(reset);

        // A label on the left and a value on the right; the value's object name is the row's name
        // plus "-value", and a help text becomes the row tooltip only when it is not empty.
        auto coverage = [&](const std::string& label, const std::string& value, const char* name,
                            const std::string& help) {
            auto* row = new QWidget;
            row->setObjectName(name);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(6);
            line->addWidget(deliveryLabel(label, Theme::label, Theme::vantorInk));
            line->addStretch(1);
            line->addWidget(
                deliveryLabel(value, Theme::monoSmall, Theme::vantorMuted, (std::string(name) + "-value").c_str()));
            if (!help.empty()) row->setToolTip(QString::fromStdString(help));
            column->addWidget(row);
        };
        // Platform coverage is the plural form of the number of entries in the agent platform
        // registry.
        coverage(deliveryText("vl.settings.agentPlatformCoverage"),
                 l10n.plural("vl.settings.platformCoverage",
                             static_cast<std::int64_t>(qevkit::AgentPlatformRegistry::all().size())),
                 "settings-platform-coverage", deliveryText("vl.settings.findingsAreInjectedIntoEvery"));
        // IDE coverage reads ideRows from the view store, which stays empty until the background
        // check below reports.
        coverage(deliveryText("vl.prefs.review.idesCoverage.label"),
                 qevkit::IDECoverageLine::words(view.state().ideRows), "settings-ides-coverage", {});
    });
    QObject::connect(&state.configuration(), &ConfigurationState::qevConfigChanged, card, [card] { card->redraw(); });
    QObject::connect(&state.reviews(), &ReviewsState::qevReviewsChanged, card, [card] { card->redraw(); });
    QObject::connect(&view, &SettingsViewStore::changed, card, [card] { card->redraw(); });
    // The editors' coverage, measured each time the section is made.
    const qevkit::AppPaths& paths = state.context().paths;
    // The work lambda captures plain copies of the home path, the spool root and the application
    // folders, so it does not read the hub from the worker. Its rows are written into the view
    // store, whose changed signal redraws this section and any other section that shows them.
    state.workers().run(
        card,
        [home = paths.home, root = qevkit::ConnectorSpool::root(paths.supportFolder),
         dirs = qevkit::IDEDetection::applicationDirs(paths.home)] {
            return qevkit::ConnectorDoctor::evaluate(home, root, std::chrono::system_clock::now(), dirs,
                                                     qevkit::ProjectDiscovery::live());
        },
        [&view](std::vector<qevkit::IDEConnectorRow> rows) {
            view.update([&](SettingsViewState& v) { v.ideRows = std::move(rows); });
        });
    // The card is returned inside a titled section, not on its own.
    return settingsui::section(deliveryText("vl.settings.overline.findingDomains"), card, "settings-domains");
}

}  // namespace

QWidget* makeSettingsDeliveryColumn(SettingsTabParts parts) {
    auto* column = new QWidget;
    column->setObjectName("settings-delivery-column");
    // Fixed at 400 pixels wide; the final stretch keeps the three cards at the top when the column
    // is taller than they are.
    column->setFixedWidth(400);
    QVBoxLayout* layout = settingsui::column(column, 16);
    layout->addWidget(engineCard(parts));
    layout->addWidget(deliveryCard(parts));
    layout->addWidget(domainsSection(parts));
    layout->addStretch(1);
    return column;
}

}  // namespace vantorel
