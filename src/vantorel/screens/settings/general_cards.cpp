/*
 * Builds the cards of the general settings tab as free functions, each returning a finished
 * widget. Cards with editable controls write each user change straight into AppState, either the
 * configuration or the handoff config. Each card keeps a draw lambda that repaints from state.
 * Those lambdas are connected to the matching state signals, with the card's content widget as
 * context, so the connections end with the card. Redraws that set controls use QSignalBlocker, so
 * a repaint never comes back as an edit. Lists that are rebuilt delete their old rows before
 * adding new ones.
 */
#include "vantorel/screens/settings/general_cards.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/continuity/handoff/auto_handoff_service.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/live/agents/agent_surface_catalog.h"
#include "qevkit/settings/general/keyboard_map.h"
#include "qevkit/settings/general/live_watch_section.h"
#include "qevkit/settings/general/self_track_section.h"
#include "qevkit/settings/general/tool_paths_section.h"
#include "qevkit/settings/general/version_footer.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/settings/tab_blocks.h"
#include "vantorel/services/continuity/auto_handoff_driver.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/continuity/handoff_state.h"
#include "vantorel/state/harness/harness_state.h"
#include "vantorel/state/surfaces/surfaces_state.h"

namespace vantorel::GeneralCards {

using qevkit::StateColor;
using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;
namespace Blocks = SettingsBlocks;

namespace {

// A small heading inside a card: overline font, muted colour, with 0.6 letter tracking on top of
// what Blocks::text sets.
qevkitui::KitText* cardOverline(const QString& text) {
    auto* label = Blocks::text(text, Theme::overline, Theme::vantorMuted, "", 1);
    label->setTracking(0.6);
    return label;
}

// A text field in the mono font, filled in advance with the current value. An empty value leaves
// only the placeholder showing.
QLineEdit* monoField(const std::string& value, const QString& placeholder, const char* name) {
    auto* field = new QLineEdit(qtext(value));
    field->setPlaceholderText(placeholder);
    field->setFont(qevkitui::kitFont(Theme::mono));
    field->setObjectName(name);
    return field;
}

// Adds the option texts in order, so a combo index is also an index into the same options vector.
// When optionIndex finds no match for value, the combo shows no selection (index -1) instead of
// falling back to the first option.
QComboBox* optionPicker(const std::vector<qevkit::LiveWatchSection::Option>& options, double value, int width,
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

// Paths card: two status rows (node, then kestrune), a harness summary line, and two override
// fields that write into the configuration on every keystroke.
QWidget* toolPaths(AppState& hub) {
    auto* content = new QWidget;
    QVBoxLayout* column = Blocks::column(content, 12);
    auto* status = new QWidget;
    QVBoxLayout* statusRows = Blocks::column(status, 6);
    // Keeps each status row's icon and value label in creation order, so draw can pair them by
    // position with the rows that ToolPathsSection::rows returns.
    std::vector<std::pair<qevkitui::KitText*, qevkitui::KitText*>> pathRows;
    for (const char* name : {"settings-path-node", "settings-path-kestrune"}) {
        auto* line = new QWidget;
        line->setObjectName(name);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* icon = Blocks::text({}, {11}, Theme::signal, "", 1);
        auto* value = Blocks::text({}, Theme::monoSmall, Theme::vantorMuted, "", 1);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(icon);
        layout->addWidget(value, 1);
        statusRows->addWidget(line);
        pathRows.emplace_back(icon, value);
    }
    auto* harness = Blocks::text({}, Theme::monoSmall, qevkit::SystemColor::tertiaryLabel, "settings-harness-summary");
    statusRows->addWidget(harness);
    column->addWidget(status);
    column->addWidget(Blocks::divider());

    const qevkit::Config& config = hub.configuration().config();
    auto* overrides = new QWidget;
    QVBoxLayout* overrideRows = Blocks::column(overrides, 8);
    overrideRows->addWidget(cardOverline("OVERRIDE"));
    // The fields are filled from the config once. draw never rewrites them, so the redraw caused
    // by the user's own edit doesn't move the cursor or undo typing.
    QLineEdit* node =
        monoField(config.nodeOverride(), qevkit::ToolPathsSection::nodePlaceholder, "settings-node-override");
    QLineEdit* kestrune = monoField(config.kestruneOverride(), qevkit::ToolPathsSection::kestrunePlaceholder,
                                    "settings-kestrune-override");
    overrideRows->addWidget(Blocks::labelled(localized("vl.settings.nodePath"), node));
    overrideRows->addWidget(Blocks::labelled(localized("vl.settings.localMemoryPath"), kestrune));
    column->addWidget(overrides);

    AppState* state = &hub;
    // Captures pointers and the row vector by value, so it stays valid after this function
    // returns. Each run reads the config fresh and passes both overrides along with the home path
    // from the app context.
    auto draw = [state, pathRows, harness] {
        const qevkit::Config& now = state->configuration().config();
        const auto rows =
            qevkit::ToolPathsSection::rows(now.nodeOverride(), now.kestruneOverride(), state->context().paths.home);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto [icon, value] = pathRows[i];
            // A found path gets a check mark in the signal colour and a missing one gets a cross
            // in the alert colour. The accessible label goes on the value's tooltip and on the
            // whole row.
            icon->setText(rows[i].found() ? QStringLiteral("✓") : QStringLiteral("✕"));
            icon->setColor(rows[i].found() ? Theme::signal : Theme::alert);
            value->setText(qtext(rows[i].label + ": " + rows[i].value));
            value->setToolTip(qtext(rows[i].accessibleLabel));
            value->parentWidget()->setAccessibleName(qtext(rows[i].accessibleLabel));
        }
        harness->setText(qtext(qevkit::ToolPathsSection::harnessLine(state->harness().harnessInventory())));
    };
    draw();
    // textEdited fires only for user edits, not for setText, so code that changes the field never
    // writes back. Each edit stores the full field text in the chosen override, and an emptied
    // field stores an empty string.
    auto store = [state](bool isNode, const QString& text) {
        state->configuration().editConfig([isNode, value = text.toStdString()](qevkit::Config& c) {
            isNode ? c.setNodeOverride(value) : c.setKestruneOverride(value);
        });
    };
    QObject::connect(node, &QLineEdit::textEdited, content, [store](const QString& t) { store(true, t); });
    QObject::connect(kestrune, &QLineEdit::textEdited, content, [store](const QString& t) { store(false, t); });
    // Changes to the config or the harness inventory, from here or elsewhere, repaint the status
    // rows.
    QObject::connect(&hub.configuration(), &ConfigurationState::configChanged, content, draw);
    QObject::connect(&hub.harness(), &HarnessState::harnessInventoryChanged, content, draw);
    return Blocks::section(localized("vl.settings.overline.paths"), content, "settings-paths-card");
}

// Live-watch card in three blocks: the poll-cadence and active-window pickers; the watch roots
// with an extra root and its label; and the continuity-baton (auto handoff) controls with their
// history.
QWidget* liveWatch(LiveWatchParts parts) {
    AppState* state = &parts.state;
    const qevkit::Config& config = state->configuration().config();
    auto* content = new QWidget;
    QVBoxLayout* column = Blocks::column(content, 14);

    auto* cadence = new QWidget;
    QVBoxLayout* cadenceRows = Blocks::column(cadence, 8);
    cadenceRows->addWidget(cardOverline("CADENCE"));
    QComboBox* poll =
        optionPicker(qevkit::LiveWatchSection::pollOptions(), config.livePollSeconds(), 90, "settings-live-poll");
    QComboBox* window = optionPicker(qevkit::LiveWatchSection::activeWindowOptions(), config.activeWindowMinutes(), 100,
                                     "settings-active-window");
    cadenceRows->addWidget(Blocks::labelled(localized("vl.settings.livePoll"), poll));
    cadenceRows->addWidget(Blocks::labelled(localized("vl.settings.activeWindow"), window));
    // activated fires only when the user picks an entry. The index maps back through the same
    // option list that filled the combo, and at() throws rather than reading past its end.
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
    rootRows->addWidget(cardOverline(localized("vl.settings.watchRoots")));
    rootRows->addWidget(Blocks::text(
        qtext("Built-in: " + qevkit::AgentSurfaceCatalog::inventoryDescription(state->context().paths.home)),
        Theme::monoSmall, Theme::vantorMuted, "settings-live-built-in"));
    rootRows->addWidget(Blocks::text(localized("vl.settings.rootPresentOnThisMac"), {10}, Theme::vantorMuted));
    rootRows->addWidget(
        Blocks::text(qtext("Legacy Claude primary: " + config.providerDir()), Theme::monoSmall, Theme::vantorMuted));
    // Like the path overrides, these fields are written on each keystroke and never repainted from
    // the config.
    QLineEdit* extra = monoField(config.extraWatchPath(), "/path/to/other/agent/sessions", "settings-extra-root");
    QLineEdit* surface =
        monoField(config.extraWatchSurface(), localized("vl.settings.customLabel"), "settings-extra-surface");
    rootRows->addWidget(Blocks::labelled(localized("vl.settings.extraRoot"), extra));
    rootRows->addWidget(Blocks::labelled(localized("vl.settings.surfaceLabel"), surface));
    rootRows->addWidget(
        Blocks::text("Built-ins cover Claude Code, Grok, Codex, Cursor, OpenCode, Ollama, Gemini when "
                     "session files exist. Extra root is Claude-shaped *.jsonl only.",
                     {10}, Theme::vantorMuted));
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
    batonRows->addWidget(cardOverline(localized("vl.settings.continuityBaton")));
    HandoffState& handoff = state->handoff();
    // Sets the new handoff config in state, then saves to the app defaults what state now holds.
    // Saving after the set keeps the stored copy the same as the live one.
    auto store = [state](const qevkit::AutoHandoffConfig& next) {
        state->handoff().setAutoHandoffConfig(next);
        state->handoff().autoHandoffConfig().save(state->context().defaults);
    };
    std::vector<std::pair<qevkit::LiveWatchSection::HandoffSwitch, QCheckBox*>> switches;
    // Slider positions are whole steps, from 1 up to the ceiling divided by the step size. The
    // handler turns a position into seconds by multiplying by the step and then snapping.
    auto* interval = new QSlider(Qt::Horizontal);
    interval->setObjectName("settings-handoff-interval");
    interval->setRange(
        1, static_cast<int>(qevkit::LiveWatchSection::minIntervalCeiling / qevkit::LiveWatchSection::minIntervalStep));
    auto* intervalLabel = Blocks::text({}, Theme::monoSmall, Theme::vantorInk, "settings-handoff-interval-label", 1);
    // One checkbox per switch row, in the order switchRows gives. The explanatory text follows the
    // auto-mode switch, and the interval slider row follows the kestrune-snippet switch.
    for (const auto& row : qevkit::LiveWatchSection::switchRows()) {
        const QString title = localized(row.key);
        auto* box =
            Blocks::toggle(title, row.objectId, qevkit::LiveWatchSection::isOn(handoff.autoHandoffConfig(), row.which));
        box->setText(title);
        switches.emplace_back(row.which, box);
        // Reads the current config when the box is toggled and changes only this switch, so a copy
        // taken at build time can't undo other switches.
        QObject::connect(box, &QCheckBox::toggled, content, [state, store, which = row.which](bool on) {
            store(qevkit::LiveWatchSection::with(state->handoff().autoHandoffConfig(), which, on));
        });
        batonRows->addWidget(box);
        if (row.which == qevkit::LiveWatchSection::HandoffSwitch::autoMode)
            batonRows->addWidget(
                Blocks::text(localized("vl.settings.writesALocalMarkdownBaton"), {10}, Theme::vantorMuted));
        if (row.which == qevkit::LiveWatchSection::HandoffSwitch::includeKestruneSnippet) {
            auto* sliderRow = new QWidget;
            auto* sliderLayout = new QHBoxLayout(sliderRow);
            sliderLayout->setContentsMargins(0, 0, 0, 0);
            sliderLayout->addWidget(intervalLabel);
            sliderLayout->addWidget(interval, 1);
            batonRows->addWidget(sliderRow);
        }
    }
    // Stores nothing when snapping yields the interval already held. This saves a write and a
    // redraw for moves that snap to the same value.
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
    // Asks AppState for a handoff with the reason "manual". maybeAutoHandoff decides whether one
    // is written.
    QObject::connect(writeNow, &QAbstractButton::clicked, content, [state] { state->maybeAutoHandoff("manual"); });
    // copyLatest is optional. The button does nothing when the caller gave no handler.
    QObject::connect(copyLatest, &QAbstractButton::clicked, content, [copy = parts.copyLatest] {
        if (copy) copy();
    });
    QObject::connect(refresh, &QAbstractButton::clicked, content, [state] { state->autoHandoff().refreshHistory(); });
    batonRows->addWidget(buttons);
    // Shows the path of latest.md inside the handoffs folder, read once when the card is built.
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
    // Repaints the baton block from handoff state: switch states, the slider and its label, the
    // last error, and a rebuilt history list.
    auto draw = [state, switches, interval, intervalLabel, error, history, historyRows, reveal] {
        const qevkit::AutoHandoffConfig& now = state->handoff().autoHandoffConfig();
        for (auto [which, box] : switches) {
            // Blocked so that setChecked doesn't emit toggled and call store again with the value
            // just read.
            const QSignalBlocker blocker(box);
            box->setChecked(qevkit::LiveWatchSection::isOn(now, which));
        }
        {
            const QSignalBlocker blocker(interval);
            // The reverse of the slider handler: snapped seconds divided by the step give the
            // position, truncated to int.
            interval->setValue(static_cast<int>(qevkit::LiveWatchSection::snappedInterval(now.minIntervalSeconds) /
                                                qevkit::LiveWatchSection::minIntervalStep));
        }
        intervalLabel->setText(qtext(qevkit::LiveWatchSection::minIntervalLabel(now.minIntervalSeconds)));
        const auto& failure = state->handoff().lastAutoHandoffError();
        error->setText(failure ? qtext(*failure) : QString());
        error->setVisible(failure.has_value());
        // Removes every old history row, deleting both the widget and its layout item, before
        // rebuilding. Without this, rows would pile up on each redraw.
        while (QLayoutItem* item = historyRows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const auto rows =
            qevkit::LiveWatchSection::historyRows(state->handoff().handoffHistory(), state->context().clock->now());
        // The whole history block, heading included, is hidden when there are no rows.
        history->setVisible(!rows.empty());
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
            // The open button's connection uses line as its context, so it is dropped when the row
            // is deleted on the next rebuild. Each button carries its own row's path.
            QObject::connect(open, &QAbstractButton::clicked, line, [reveal, path = row.path] {
                if (reveal) reveal(path);
            });
            layout->addWidget(open);
            historyRows->addWidget(line);
        }
    };
    // Loads the history only when none is held yet. If refreshHistory fills it at once, the draw
    // just below shows it; later fills reach draw through handoffHistoryChanged.
    if (handoff.handoffHistory().empty()) state->autoHandoff().refreshHistory();
    draw();
    QObject::connect(&handoff, &HandoffState::autoHandoffConfigChanged, content, draw);
    QObject::connect(&handoff, &HandoffState::lastAutoHandoffChanged, content, draw);
    QObject::connect(&handoff, &HandoffState::handoffHistoryChanged, content, draw);
    return Blocks::section(localized("vl.settings.overline.liveWatch"), content, "settings-live-watch-card");
}

// Self-track card: a summary line coloured by readiness, a checklist rebuilt from the self-track
// status, a note kept in the view store, and buttons to ensure self-tracking or only re-check it.
QWidget* selfTrack(AppState& state, SettingsViewStore& view) {
    AppState* hub = &state;
    auto* content = new QWidget;
    QVBoxLayout* column = Blocks::column(content, 10);
    auto* summary = Blocks::text({}, Theme::label, Theme::signal, "settings-self-track-summary");
    column->addWidget(summary);
    column->addWidget(Blocks::text(localized("vl.settings.watchRootsTheReviewHook"), {11}, Theme::vantorMuted));
    auto* checklist = new QWidget;
    QVBoxLayout* checklistRows = Blocks::column(checklist, 4);
    column->addWidget(checklist);
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    auto* ensure = Blocks::button(localized("vl.settings.ensureSelfTrack"), "settings-ensure-self-track", true);
    auto* recheck = Blocks::button(localized("vl.settings.reCheckOnly"), "settings-recheck-self-track");
    buttonRow->addWidget(ensure);
    buttonRow->addWidget(recheck);
    buttonRow->addStretch(1);
    column->addWidget(buttons);
    auto* note = Blocks::text({}, Theme::monoSmall, Theme::signal, "settings-self-track-note");
    column->addWidget(note);
    SettingsViewStore* store = &view;
    // The note lives in SettingsViewStore rather than in this card. It repaints on every store
    // change, and a rebuilt card shows it again.
    auto drawNote = [store, note] {
        const auto& text = store->state().selfTrackNote;
        note->setText(text ? qtext(*text) : QString());
        note->setVisible(text.has_value());
    };
    drawNote();
    QObject::connect(store, &SettingsViewStore::changed, content, drawNote);

    // Rebuilds the checklist on each selfTrackChanged. With no status, the list is hidden and left
    // empty. Otherwise a filled or hollow circle prefix marks each row as ok or not, and the path
    // line is added only when vantorelPath is non-empty.
    auto draw = [hub, summary, checklist, checklistRows] {
        const SurfacesState& surfaces = hub->surfaces();
        summary->setText(qtext(surfaces.selfTrackSummary()));
        summary->setColor(surfaces.selfTrackReady() ? Theme::signal : Theme::beacon);
        while (QLayoutItem* item = checklistRows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        checklist->setVisible(surfaces.selfTrackStatus().has_value());
        if (!surfaces.selfTrackStatus()) return;
        for (const auto& row : qevkit::SelfTrackSection::rows(*surfaces.selfTrackStatus())) {
            auto* line = Blocks::text(qtext((row.ok ? "● " : "○ ") + row.label), Theme::body,
                                      row.ok ? Theme::vantorInk : Theme::vantorMuted, "", 1);
            line->setObjectName(qtext(row.objectId));
            line->setAccessibleName(qtext(row.accessibleLabel));
            checklistRows->addWidget(line);
        }
        if (!surfaces.selfTrackStatus()->vantorelPath.empty()) {
            auto* path = Blocks::text(qtext(surfaces.selfTrackStatus()->vantorelPath), Theme::monoSmall,
                                      qevkit::SystemColor::tertiaryLabel, "settings-self-track-path", 2);
            path->setTextInteractionFlags(Qt::TextSelectableByMouse);
            checklistRows->addWidget(path);
        }
    };
    draw();
    QObject::connect(&state.surfaces(), &SurfacesState::selfTrackChanged, content, draw);
    // window guards the view store with a QPointer, so a late callback skips the note if the store
    // is gone. refreshQev is still called whether or not the note was written.
    QObject::connect(ensure, &QAbstractButton::clicked, content, [hub, store] {
        QPointer<SettingsViewStore> window(store);
        hub->ensureSelfTracking([hub, window](const qevkit::ProjectSelfTrack::Status& status) {
            if (window)
                window->update([&status](SettingsViewState& v) {
                    v.selfTrackNote = qevkit::SelfTrackSection::ensureNote(status);
                });
            hub->refreshQev();
        });
    });
    QObject::connect(recheck, &QAbstractButton::clicked, content, [hub] { hub->checkSelfTracking(); });
    return Blocks::section(localized("vl.settings.overline.selfTrack"), content, "settings-self-track-card");
}

// Keyboard card: route shortcuts in the label font, a divider, then action shortcuts in the body
// font. Each row's object name is built from its key text.
QWidget* keyboardMap() {
    auto* content = new QWidget;
    QVBoxLayout* column = Blocks::column(content, 8);
    column->addWidget(
        Blocks::text(localized("vl.settings.desktopSidebarShortcutsTheMenubar"), {11}, Theme::vantorMuted));
    auto addRows = [column](const std::vector<qevkit::KeyboardMap::Row>& rows, const qevkit::FontStyle& font) {
        for (const auto& row : rows) {
            auto* line = new QWidget;
            line->setObjectName(qtext("settings-keyboard-" + row.keys));
            auto* layout = new QHBoxLayout(line);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(Blocks::text(qtext(qevkit::KeyboardMap::title(row)), font, Theme::vantorInk, "", 1), 1);
            layout->addWidget(Blocks::text(qtext(row.keys), Theme::monoSmall, Theme::signal, "", 1));
            column->addWidget(line);
        }
    };
    addRows(qevkit::KeyboardMap::routeRows(), Theme::label);
    column->addWidget(Blocks::divider());
    addRows(qevkit::KeyboardMap::actionRows(), Theme::bodyDesktop);
    return Blocks::section(localized("vl.settings.overline.keyboard"), content, "settings-keyboard-map");
}

namespace {

// Unboxed rows become a plain detail line with the same object name. Boxed rows get a background
// tinted through tokenColor at 0.1, an octagon symbol in the alert colour for the attention tone
// or a question mark in the beacon colour otherwise, and a headline over the detail.
QWidget* freshnessBox(const qevkit::VersionFooter::FreshnessRow& row) {
    if (!row.boxed()) return Blocks::text(qtext(row.detail), {10}, Theme::vantorMuted, "settings-build-freshness");
    const bool attention = row.tone == qevkit::BuildFreshnessTone::attention;
    const qevkit::ColorToken tint = attention ? Theme::alert : Theme::beacon;
    auto* box = new QWidget;
    box->setObjectName("settings-build-freshness");
    // Without autoFillBackground, the Window colour set in the palette would not be painted behind
    // the box.
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, qevkitui::tokenColor(tint, 0.1));
    box->setPalette(palette);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(new qevkitui::SymbolView(attention ? QStringLiteral("exclamationmark.octagon.fill")
                                                         : QStringLiteral("questionmark.circle"),
                                               tint, 11),
                      0, Qt::AlignTop);
    auto* words = new QWidget;
    QVBoxLayout* wordRows = Blocks::column(words, 2);
    wordRows->addWidget(Blocks::text(qtext(row.headline), Theme::label, attention ? Theme::alert : Theme::vantorInk,
                                     "settings-build-freshness-headline"));
    wordRows->addWidget(Blocks::text(qtext(row.detail), {10}, Theme::vantorMuted));
    layout->addWidget(words, 1);
    return box;
}

}  // namespace

// Footer with a freshness slot that is cleared and refilled on every view-store change, followed
// by a version line and an install-path line built once from parts.
QWidget* versionFooter(FooterParts parts, SettingsViewStore& view) {
    auto* footer = new QWidget;
    footer->setObjectName("settings-version-footer");
    QVBoxLayout* column = Blocks::column(footer, 4);
    auto* freshness = new QWidget;
    QVBoxLayout* freshnessSlot = Blocks::column(freshness, 0);
    column->addWidget(freshness);
    SettingsViewStore* store = &view;
    // Emptying the slot first keeps at most one freshness box in it. When freshnessRow gives
    // nothing, the slot stays empty and hidden.
    auto drawFreshness = [store, freshness, freshnessSlot] {
        while (QLayoutItem* item = freshnessSlot->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const auto row = qevkit::VersionFooter::freshnessRow(store->state().buildFreshness);
        freshness->setVisible(row.has_value());
        if (row) freshnessSlot->addWidget(freshnessBox(*row));
    };
    drawFreshness();
    QObject::connect(store, &SettingsViewStore::changed, footer, drawFreshness);
    column->addWidget(Blocks::text(qtext(qevkit::VersionFooter::versionLine(parts.version, parts.build)), {10},
                                   Theme::vantorMuted, "settings-version-line"));
    auto* install = Blocks::text(qtext(qevkit::VersionFooter::installLine(parts.installPath)), Theme::monoSmall,
                                 qevkit::SystemColor::tertiaryLabel, "settings-install-line", 2);
    install->setTextInteractionFlags(Qt::TextSelectableByMouse);
    install->setToolTip(localized("vl.settings.vlBug024IfAbout"));
    column->addWidget(install);
    return footer;
}

}  // namespace vantorel::GeneralCards
