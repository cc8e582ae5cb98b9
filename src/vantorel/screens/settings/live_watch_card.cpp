/*
 * Builds the live watch card in three blocks: the cadence pickers, the watch roots, and the
 * continuity baton with its switches, interval slider, action buttons and handoff history. The
 * cadence and root controls write through ConfigurationState::editConfig on each user change and
 * are not redrawn afterwards. The baton block is instead painted by one draw lambda from
 * HandoffState. That lambda runs once at build and again on the config, last-handoff and history
 * change signals. Baton edits go through store, which sets and saves the handoff config, and the
 * resulting change signal redraws. Every connection uses content as its context, so all of them
 * end with the card.
 */
#include "vantorel/screens/settings/general_cards.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/live/agents/agent_surface_catalog.h"
#include "qevkit/settings/general/live_watch_section.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/settings/tab_blocks.h"
#include "vantorel/services/continuity/auto_handoff_driver.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/continuity/handoff_state.h"

namespace vantorel::GeneralCards {

using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;
namespace Blocks = SettingsBlocks;

namespace {

// The current value is matched to an option with optionIndex. When the config holds a value no
// option offers, the picker shows no item (index -1) instead of a wrong one.
QComboBox* liveWatchPicker(const std::vector<qevkit::LiveWatchSection::Option>& options, double value, int width,
                           const char* name) {
    auto* picker = new QComboBox;
    picker->setObjectName(name);
    picker->setFixedWidth(width);
    for (const auto& option : options) picker->addItem(qtext(option.text));
    const auto index = qevkit::LiveWatchSection::optionIndex(options, value);
    picker->setCurrentIndex(index ? static_cast<int>(*index) : -1);
    return picker;
}

}  // namespace

QWidget* liveWatch(LiveWatchParts parts) {
    AppState* state = &parts.state;
    const qevkit::Config& config = state->configuration().config();
    auto* content = new QWidget;
    QVBoxLayout* column = Blocks::column(content, 14);

    auto* cadence = new QWidget;
    QVBoxLayout* cadenceRows = Blocks::column(cadence, 8);
    cadenceRows->addWidget(Blocks::overline("CADENCE"));
    QComboBox* poll =
        liveWatchPicker(qevkit::LiveWatchSection::pollOptions(), config.livePollSeconds(), 90, "settings-live-poll");
    QComboBox* window = liveWatchPicker(qevkit::LiveWatchSection::activeWindowOptions(), config.activeWindowMinutes(),
                                        100, "settings-active-window");
    cadenceRows->addWidget(Blocks::labelled(localized("vl.settings.livePoll"), poll));
    cadenceRows->addWidget(Blocks::labelled(localized("vl.settings.activeWindow"), window));
    // activated comes only from user choices. The index maps back into the same option list that
    // filled the picker, in the same order.
    QObject::connect(poll, &QComboBox::activated, content, [state](int index) {
        const double value = qevkit::LiveWatchSection::pollOptions().at(static_cast<std::size_t>(index)).value;
        state->configuration().editConfig([value](qevkit::Config& c) { c.setLivePollSeconds(value); });
    });
    QObject::connect(window, &QComboBox::activated, content, [state](int index) {
        const double value = qevkit::LiveWatchSection::activeWindowOptions().at(static_cast<std::size_t>(index)).value;
        state->configuration().editConfig([value](qevkit::Config& c) { c.setActiveWindowMinutes(value); });
    });
    column->addWidget(cadence);
    column->addWidget(Blocks::divider());

    auto* roots = new QWidget;
    QVBoxLayout* rootRows = Blocks::column(roots, 8);
    rootRows->addWidget(Blocks::overline(localized("vl.settings.watchRoots")));
    // The built-in inventory is described once at build, from the home path, and is not refreshed
    // while the card stays open.
    rootRows->addWidget(Blocks::text(
        qtext("Built-in: " + qevkit::AgentSurfaceCatalog::inventoryDescription(state->context().paths.home)),
        Theme::monoSmall, Theme::vantorMuted, "settings-live-built-in"));
    rootRows->addWidget(Blocks::text(localized("vl.settings.rootPresentOnThisMac"), {10}, Theme::vantorMuted));
    rootRows->addWidget(
        Blocks::text(qtext("Legacy Claude primary: " + config.providerDir()), Theme::monoSmall, Theme::vantorMuted));
    QLineEdit* extra =
        Blocks::monoField(config.extraWatchPath(), "/path/to/other/agent/sessions", "settings-extra-root");
    QLineEdit* surface =
        Blocks::monoField(config.extraWatchSurface(), localized("vl.settings.customLabel"), "settings-extra-surface");
    rootRows->addWidget(Blocks::labelled(localized("vl.settings.extraRoot"), extra));
    rootRows->addWidget(Blocks::labelled(localized("vl.settings.surfaceLabel"), surface));
    rootRows->addWidget(
        Blocks::text("Built-ins cover Claude Code, Grok, Codex, Cursor, OpenCode, Ollama, Gemini when "
                     "session files exist. Extra root is Claude-shaped *.jsonl only.",
                     {10}, Theme::vantorMuted));
    // textEdited ignores programmatic changes. Every keystroke stores the field's whole current
    // text.
    QObject::connect(extra, &QLineEdit::textEdited, content, [state](const QString& text) {
        state->configuration().editConfig(
            [value = text.toStdString()](qevkit::Config& c) { c.setExtraWatchPath(value); });
    });
    QObject::connect(surface, &QLineEdit::textEdited, content, [state](const QString& text) {
        state->configuration().editConfig(
            [value = text.toStdString()](qevkit::Config& c) { c.setExtraWatchSurface(value); });
    });
    column->addWidget(roots);
    column->addWidget(Blocks::divider());

    auto* baton = new QWidget;
    QVBoxLayout* batonRows = Blocks::column(baton, 8);
    batonRows->addWidget(Blocks::overline(localized("vl.settings.continuityBaton")));
    HandoffState& handoff = state->handoff();
    // Every baton edit passes through here: the new config is set on HandoffState, and then the
    // copy HandoffState now holds is what gets saved to the defaults.
    auto store = [state](const qevkit::AutoHandoffConfig& next) {
        state->handoff().setAutoHandoffConfig(next);
        state->handoff().autoHandoffConfig().save(state->context().defaults);
    };
    std::vector<std::pair<qevkit::LiveWatchSection::HandoffSwitch, QCheckBox*>> switches;
    auto* interval = new QSlider(Qt::Horizontal);
    interval->setObjectName("settings-handoff-interval");
    // Slider position n stands for n times minIntervalStep seconds. For example, if the step were
    // 30 and the ceiling 600, the range would be 1 to 20.
    interval->setRange(
        1, static_cast<int>(qevkit::LiveWatchSection::minIntervalCeiling / qevkit::LiveWatchSection::minIntervalStep));
    // Created before the loop because it is placed inside it, beside the slider, in the row after
    // the includeKestruneSnippet switch.
    auto* intervalLabel = Blocks::text({}, Theme::monoSmall, Theme::vantorInk, "settings-handoff-interval-label", 1);
    for (const auto& row : qevkit::LiveWatchSection::switchRows()) {
        const QString title = localized(row.key);
        auto* box =
            Blocks::toggle(title, row.objectId, qevkit::LiveWatchSection::isOn(handoff.autoHandoffConfig(), row.which));
        box->setText(title);
        switches.emplace_back(row.which, box);
        // Reads the handoff config at click time and changes only this switch's field, so values
        // set by other switches are kept.
        QObject::connect(box, &QCheckBox::toggled, content, [state, store, which = row.which](bool on) {
            store(qevkit::LiveWatchSection::with(state->handoff().autoHandoffConfig(), which, on));
        });
        batonRows->addWidget(box);
        if (row.which == qevkit::LiveWatchSection::HandoffSwitch::autoMode)
            batonRows->addWidget(
                Blocks::text(localized("vl.settings.writesALocalMarkdownBaton"), {10}, Theme::vantorMuted));
        // The slider row goes directly after this switch, so its position among the switches
        // follows the order of switchRows.
        if (row.which == qevkit::LiveWatchSection::HandoffSwitch::includeKestruneSnippet) {
            auto* sliderRow = new QWidget;
            auto* sliderLayout = new QHBoxLayout(sliderRow);
            sliderLayout->setContentsMargins(0, 0, 0, 0);
            sliderLayout->addWidget(intervalLabel);
            sliderLayout->addWidget(interval, 1);
            batonRows->addWidget(sliderRow);
        }
    }
    // valueChanged also fires while the slider is dragged. Snapping plus the equality check skip
    // saving when the interval would not change. For example, if the step were 30, position 4
    // would ask snappedInterval for 120 seconds.
    QObject::connect(interval, &QSlider::valueChanged, content, [state, store](int steps) {
        qevkit::AutoHandoffConfig next = state->handoff().autoHandoffConfig();
        const double seconds =
            qevkit::LiveWatchSection::snappedInterval(steps * qevkit::LiveWatchSection::minIntervalStep);
        if (next.minIntervalSeconds == seconds) return;
        next.minIntervalSeconds = seconds;
        store(next);
    });
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    auto* writeNow = Blocks::button(localized("vl.settings.writeNow"), "settings-handoff-write-now");
    auto* copyLatest = Blocks::button(localized("vl.settings.copyLatest"), "settings-handoff-copy-latest");
    auto* refresh = Blocks::button(localized("vl.settings.refreshHistory"), "settings-handoff-refresh-history");
    for (QWidget* b :
         {static_cast<QWidget*>(writeNow), static_cast<QWidget*>(copyLatest), static_cast<QWidget*>(refresh)})
        buttonRow->addWidget(b);
    buttonRow->addStretch(1);
    // Triggers a handoff immediately through the hub, passing "manual".
    QObject::connect(writeNow, &QAbstractButton::clicked, content, [state] { state->maybeAutoHandoff("manual"); });
    // With no copy hook the button does nothing, and the hook's bool result is not used here.
    QObject::connect(copyLatest, &QAbstractButton::clicked, content, [copy = parts.copyLatest] {
        if (copy) copy();
    });
    QObject::connect(refresh, &QAbstractButton::clicked, content, [state] { state->autoHandoff().refreshHistory(); });
    batonRows->addWidget(buttons);
    // The path is fixed at build from handoffsFolder. It is made selectable so it can be copied by
    // hand.
    auto* latest = Blocks::text(qtext(state->autoHandoff().handoffsFolder() + "/latest.md"), Theme::monoSmall,
                                qevkit::SystemColor::tertiaryLabel, "settings-handoff-latest");
    latest->setTextInteractionFlags(Qt::TextSelectableByMouse);
    batonRows->addWidget(latest);
    auto* error = Blocks::text({}, Theme::monoSmall, Theme::alert, "settings-handoff-error");
    batonRows->addWidget(error);
    auto* history = new QWidget;
    history->setObjectName("settings-handoff-history");
    QVBoxLayout* historyRows = Blocks::column(history, 4);
    batonRows->addWidget(history);
    column->addWidget(baton);

    auto reveal = parts.reveal;
    // Captures by value because the lambda outlives this function and is connected to three
    // signals.
    auto draw = [state, switches, interval, intervalLabel, error, history, historyRows, reveal] {
        const qevkit::AutoHandoffConfig& now = state->handoff().autoHandoffConfig();
        // Signals are blocked while the switches and the slider are set, so a redraw never calls
        // store and triggers itself again.
        for (auto [which, box] : switches) {
            const QSignalBlocker blocker(box);
            box->setChecked(qevkit::LiveWatchSection::isOn(now, which));
        }
        {
            const QSignalBlocker blocker(interval);
            // The stored seconds are snapped before dividing, so a saved value that falls between
            // steps still lands on a whole slider position.
            interval->setValue(static_cast<int>(qevkit::LiveWatchSection::snappedInterval(now.minIntervalSeconds) /
                                                qevkit::LiveWatchSection::minIntervalStep));
        }
        intervalLabel->setText(qtext(qevkit::LiveWatchSection::minIntervalLabel(now.minIntervalSeconds)));
        const auto& failure = state->handoff().lastAutoHandoffError();
        error->setText(failure ? qtext(*failure) : QString());
        error->setVisible(failure.has_value());
        // History widgets are rebuilt from scratch on each draw: each layout item is removed and
        // its widget deleted. Ages are computed against the clock at draw time and stay unchanged
        // until the next redraw.
        while (QLayoutItem* item = historyRows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const auto rows =
            qevkit::LiveWatchSection::historyRows(state->handoff().handoffHistory(), state->context().clock->now());
        history->setVisible(!rows.empty());
        // With no rows the block is hidden and left empty, without even its HISTORY heading.
        if (rows.empty()) return;
        historyRows->addWidget(Blocks::text("HISTORY", Theme::overline, Theme::vantorMuted, "", 1));
        for (const auto& row : rows) {
            auto* line = new QWidget;
            auto* layout = new QHBoxLayout(line);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(8);
            layout->addWidget(Blocks::text(qtext(row.title), Theme::monoSmall, Theme::vantorInk, "", 1));
            layout->addWidget(
                Blocks::text(qtext(row.age), Theme::monoSmall, qevkit::SystemColor::tertiaryLabel, "", 1));
            layout->addStretch(1);
            auto* open = Blocks::button(localized("vl.settings.open"), "settings-handoff-open");
            // Each Open button keeps its own row's path and uses line as context, so its
            // connection disappears with the row on the next rebuild.
            QObject::connect(open, &QAbstractButton::clicked, line, [reveal, path = row.path] {
                if (reveal) reveal(path);
            });
            layout->addWidget(open);
            historyRows->addWidget(line);
        }
    };
    // An empty history asks for a refresh before the first draw. If the refresh fills it,
    // handoffHistoryChanged redraws.
    if (handoff.handoffHistory().empty()) state->autoHandoff().refreshHistory();
    draw();
    // Because content is the context object, these redraws stop when the card is destroyed, even
    // though HandoffState lives on.
    QObject::connect(&handoff, &HandoffState::autoHandoffConfigChanged, content, draw);
    QObject::connect(&handoff, &HandoffState::lastAutoHandoffChanged, content, draw);
    QObject::connect(&handoff, &HandoffState::handoffHistoryChanged, content, draw);
    return Blocks::section(localized("vl.settings.overline.liveWatch"), content, "settings-live-watch-card");
}

}  // namespace vantorel::GeneralCards
