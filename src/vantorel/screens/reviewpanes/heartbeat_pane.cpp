/*
 * Builds the heartbeat settings pane. The constructor lays out the fixed controls once and
 * connects each one to edit, which applies a change to the pane's own copy of the config and hands
 * it to panes::editConfig with the edit action. setValues pushes a new config and status into the
 * controls, keeping the slider and severity segments silent while they are set. It then rebuilds
 * only the status sections held in statusHost_. statusSections draws pipeline status, the surface
 * doctor and per-root health, wiring refresh, install and run buttons to the pane's actions. edit
 * always starts from the config most recently given to setValues.
 */
#include "vantorel/screens/reviewpanes/heartbeat_pane.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/review/panes/settings_panes.h"
#include "vantorel/screens/reviewpanes/pane_parts.h"
#include "vantorel/screens/reviewpanes/save_block.h"

namespace vantorel {

using qevkit::IconHue;
using qevkit::QevConfig;
using qevkit::Theme;
using qevkit::VantorIcon;
using qevkitui::localized;
namespace E = qevkit::ReviewSettingsEdits;

namespace {

// A row styled as a read error switches to the small mono font in the beacon colour and passes 0
// instead of 1 as the last text argument. A row with an empty accessibility id gets the object
// name "value".
void addRows(QVBoxLayout* column, const std::vector<qevkit::LabelledRow>& rows) {
    for (const auto& row : rows) {
        const bool error = row.style == qevkit::LabelledRow::Style::readError;
        auto* value = panes::text(row.value, error ? qevkitui::kitFont(Theme::monoSmall) : qevkitui::kitFont(12),
                                  error ? Theme::beacon : qevkit::SystemColor::secondaryLabel,
                                  row.accessibilityId.empty() ? "value" : row.accessibilityId.c_str(), error ? 0 : 1);
        column->addWidget(panes::labelledRow(row.label, value));
    }
}

// The dot sits in its own column with a 4 pixel top margin and a stretch beneath it, so it stays
// level with the first text line however tall the text grows. The text takes the remaining width.
// The widget's layout is a QHBoxLayout, which statusSections relies on when it appends a run
// button.
QWidget* dotLine(qevkit::ColorToken color, QWidget* text) {
    auto* w = new QWidget;
    auto* line = new QHBoxLayout(w);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* dotColumn = new QVBoxLayout;
    dotColumn->setContentsMargins(0, 4, 0, 0);
    dotColumn->addWidget(new panes::Dot(color));
    dotColumn->addStretch(1);
    line->addLayout(dotColumn);
    line->addWidget(text, 1);
    return w;
}

}  // namespace

HeartbeatPane::HeartbeatPane(ReviewSettingsSession& session, HeartbeatPaneActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    setObjectName("qev-heartbeat-pane");
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);

    auto s1 = panes::section("");
    s1.column->addWidget(panes::note(panes::localizedText("vl.qev.heartbeatIsHowOftenVantorel")));
    column->addWidget(s1.box);

    auto s2 = panes::section(panes::localizedText("vl.qev.desktopPollFindingsScan"));
    auto* sliderRow = new QHBoxLayout;
    heartbeatLabel_ = panes::text("", qevkitui::kitFont(12), qevkit::SystemColor::label, "qev-heartbeat-label");
    heartbeat_ = new QSlider(Qt::Horizontal);
    heartbeat_->setObjectName("qev-heartbeat-slider");
    // Positions are fifths of the stored seconds: 5 to 120 in steps of 5.
    heartbeat_->setRange(static_cast<int>(E::kHeartbeatSeconds.min / E::kHeartbeatStep),
                         static_cast<int>(E::kHeartbeatSeconds.max / E::kHeartbeatStep));
    // A slider position becomes seconds by multiplying by the step before heartbeatFromSlider
    // runs, so position 6 is offered as 30 seconds.
    connect(heartbeat_, &QSlider::valueChanged, this, [this](int position) {
        edit([&](QevConfig& c) { c.heartbeatSeconds = E::heartbeatFromSlider(position * E::kHeartbeatStep); });
    });
    sliderRow->addWidget(heartbeatLabel_);
    sliderRow->addWidget(heartbeat_, 1);
    s2.column->addLayout(sliderRow);
    autoPush_ = panes::toggleBox(localized("vl.qev.autoPushHighFindingsTo"), "qev-auto-push-high");
    connect(autoPush_, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](QevConfig& c) { c.autoPushHighToAlerts = on; }); });
    s2.column->addWidget(autoPush_);
    s2.column->addWidget(panes::footnote(panes::localizedText("vl.qev.whenThisIsOnHigh")));
    column->addWidget(s2.box);

    auto s3 = panes::section(panes::localizedText("vl.qev.realTimeSurfaceDocs45"));
    notifications_ = panes::toggleBox(localized("vl.qev.macosNotificationsOnNewFindings"), "qev-desktop-notifications");
    connect(notifications_, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](QevConfig& c) { c.desktopNotifications = on; }); });
    includeClean_ = panes::toggleBox(localized("vl.qev.notifyOnCleanPanelsToo"), "qev-notify-include-clean");
    includeClean_->setToolTip(localized("vl.qev.postABannerEvenWhen"));
    // Once chosen, the switch is stored either way; absent reads as on.
    connect(includeClean_, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](QevConfig& c) { c.notifyIncludeClean = on; }); });
    // Like the toggles above, this switch writes exactly one config field through edit.
    inject_ = panes::toggleBox(localized("vl.qev.sessionInjectQevInboxFor"), "qev-session-inject");
    connect(inject_, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](QevConfig& c) { c.sessionInjectEnabled = on; }); });
    s3.column->addWidget(notifications_);
    s3.column->addWidget(includeClean_);
    s3.column->addWidget(inject_);
    auto* severityRow = new QHBoxLayout;
    severityRow->setSpacing(0);
    severityRow->addWidget(
        panes::text(panes::localizedText("vl.qev.minimumSeverity"), qevkitui::kitFont(12), qevkit::SystemColor::label));
    severityRow->addSpacing(8);
    // The group belongs to this pane. Each segment stores its severity string in the "value"
    // property, which both the click handler and setValues read back, and its object name is
    // "qev-min-severity-" followed by that string.
    severity_ = new QButtonGroup(this);
    for (const auto& choice : E::severityChoices()) {
        auto* segment = new QPushButton(panes::q(choice.label));
        segment->setObjectName(QString("qev-min-severity-") + choice.value);
        segment->setCheckable(true);
        segment->setProperty("value", QString(choice.value));
        severity_->addButton(segment);
        severityRow->addWidget(segment);
    }
    severityRow->addStretch(1);
    // buttonClicked fires only on clicks, not on setChecked, so restoring the segments in
    // setValues never writes the config back.
    connect(severity_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* segment) {
        const std::string value = segment->property("value").toString().toStdString();
        edit([&](QevConfig& c) { c.notifyMinSeverity = value; });
    });
    s3.column->addLayout(severityRow);
    s3.column->addWidget(panes::footnote(panes::localizedText("vl.qev.whenZizevEchoOrZen")));
    s3.column->addWidget(panes::text(panes::localizedText("vl.qev.hookScriptsQevSessionInject"),
                                     qevkitui::kitFont(Theme::monoSmall), panes::kTertiary, nullptr, 0));
    column->addWidget(s3.box);

    // The status sections are not built here. This empty layout sits between the real-time section
    // and the tool root section and receives a fresh status widget on every setValues.
    statusHost_ = new QVBoxLayout;
    statusHost_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(statusHost_);

    auto s7 = panes::section(panes::localizedText("vl.qev.toolRoot"));
    toolRoot_ = new QLineEdit;
    toolRoot_->setObjectName("qev-tool-root");
    toolRoot_->setPlaceholderText(QString::fromUtf8("…/tools/qev-auto"));
    toolRoot_->setAccessibleName(localized("vl.qev.toolRoot"));
    toolRoot_->setFont(qevkitui::kitFont(Theme::mono));
    // textEdited fires only for user typing, so filling the field in setValues does not produce an
    // edit.
    connect(toolRoot_, &QLineEdit::textEdited, this,
            [this](const QString& typed) { edit([&](QevConfig& c) { c.toolRoot = typed.toStdString(); }); });
    s7.column->addWidget(toolRoot_);
    s7.column->addWidget(panes::footnote(panes::localizedText("vl.qev.containsQevMjsQevHook")));
    column->addWidget(s7.box);

    auto s8 = panes::section("");
    // The session goes only to the save block; the controls above reach the config through edit.
    s8.column->addWidget(new SaveBlock(session, qevkit::ReviewSettingsPane::heartbeat));
    column->addWidget(s8.box);
    column->addStretch(1);
}

// Every control handler goes through here, so each change is applied to config_ and handed to
// editConfig together with actions_.edit.
void HeartbeatPane::edit(const std::function<void(QevConfig&)>& change) {
    panes::editConfig(config_, change, actions_.edit);
}

void HeartbeatPane::setValues(const HeartbeatPaneValues& values) {
    // config_ is replaced first, so any handler reached while the controls update edits the new
    // values, not stale ones.
    config_ = values.config;
    const QevConfig& c = config_;
    {
        // A stored value outside the slider's range shows as stored in the
        // label; the slider moves it only when the user moves the slider.
        QSignalBlocker block(heartbeat_);
        // heartbeatSliderValue yields seconds, and dividing by the step gives the position, so 60
        // seconds sits at position 12.
        heartbeat_->setValue(static_cast<int>(E::heartbeatSliderValue(c.heartbeatSeconds) / E::kHeartbeatStep));
    }
    heartbeatLabel_->setText(panes::q(E::heartbeatLabel(c.heartbeatSeconds)));
    panes::showChecked(autoPush_, c.autoPushHighToAlerts);
    panes::showChecked(notifications_, c.desktopNotifications);
    panes::showChecked(includeClean_, c.notifyIncludeCleanEffective());
    panes::showChecked(inject_, c.sessionInjectEnabled);
    // An exclusive group will not uncheck its checked button. Exclusivity is therefore lifted
    // while the segments are set, so a stored severity matching no segment leaves all of them
    // unchecked. It is restored afterwards.
    severity_->setExclusive(false);
    for (auto* segment : severity_->buttons()) {
        QSignalBlocker block(segment);
        segment->setChecked(segment->property("value").toString().toStdString() == c.notifyMinSeverity);
    }
    severity_->setExclusive(true);
    panes::showText(toolRoot_, c.toolRoot);
    // The previous status widget is deleted, which removes it from statusHost_, before its
    // replacement is added, so the host holds one status widget at a time.
    delete status_;
    status_ = statusSections(values);
    statusHost_->addWidget(status_);
}

QWidget* HeartbeatPane::statusSections(const HeartbeatPaneValues& values) {
    auto* host = new QWidget;
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto s4 = panes::section(panes::localizedText("vl.qev.status"), "qev-status-rows");
    addRows(s4.column, qevkit::pipelineStatusRows(values.status, values.now));
    column->addWidget(s4.box);

    auto s5 = panes::section(panes::localizedText("vl.qev.doctorSurfaceInjectNotify"), "qev-surface-doctor");
    s5.column->addWidget(panes::footnote(panes::localizedText("vl.qev.checksEveryChannelThatCarries")));
    // Both status sections use this helper. The names "qev-refresh-doctor" in the doctor section
    // and "qev-doctor-refresh" under root health keep the two buttons apart when both are shown.
    auto refreshButton = [this](const char* name) {
        return panes::keyButton(qevkitui::VantorQuietButtonStyle{}, "vl.qev.refreshDoctor", VantorIcon::refresh, name,
                                actions_.refreshDoctor);
    };
    // With no doctor result yet, the section shows only a beacon dot, the unchecked message and a
    // refresh button. It has no rows, hook path or install button.
    if (!values.doctor) {
        s5.column->addWidget(
            dotLine(Theme::beacon,
                    panes::text(panes::localizedText("vl.qev.doctorNotCheckedYet"), qevkitui::kitFont(Theme::monoSmall),
                                qevkit::SystemColor::label, "qev-surface-doctor-unchecked", 0)));
        s5.column->addWidget(refreshButton("qev-refresh-doctor"), 0, Qt::AlignLeft);
    } else {
        const auto& d = *values.doctor;
        s5.column->addWidget(dotLine(panes::toneColor(d.tone),
                                     panes::text(d.summaryLine, qevkitui::kitFont(Theme::monoSmall),
                                                 qevkit::SystemColor::label, "qev-surface-doctor-summary", 0)));
        // surfaceDoctorRows splits the rows around an optional note, which is drawn between the
        // two groups in the beacon colour.
        const auto rows = qevkit::surfaceDoctorRows(d);
        addRows(s5.column, rows.beforeNote);
        if (rows.note)
            s5.column->addWidget(
                panes::text(*rows.note, qevkitui::kitFont(10), Theme::beacon, "qev-review-hook-note", 0));
        addRows(s5.column, rows.afterNote);
        auto* path = panes::text(d.injectHookPath,
                                 qevkitui::kitFont(9, qevkit::FontWeight::regular, qevkit::FontDesign::monospaced),
                                 panes::kTertiary, "qev-inject-hook-path", 2);
        s5.column->addWidget(path);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        auto* install =
            panes::keyButton(qevkitui::VantorTintedButtonStyle{IconHue::indigo}, "vl.qev.installGrokLiveRule",
                             VantorIcon::add, "qev-install-grok-rule", actions_.installGrokRule);
        install->setToolTip(localized("vl.qev.writesGrokRules00Qev"));
        // Install is enabled only while the rule is absent and an install action was given;
        // testing the std::function checks that it holds a callable.
        install->setEnabled(!d.grokRulePresent && actions_.installGrokRule);
        buttons->addWidget(install);
        buttons->addWidget(refreshButton("qev-refresh-doctor"));
        buttons->addStretch(1);
        s5.column->addLayout(buttons);
    }
    column->addWidget(s5.box);

    auto s6 = panes::section(panes::localizedText("vl.qev.doctorPerRepoHealth"), "qev-root-health");
    s6.column->addWidget(panes::footnote(panes::localizedText("vl.qev.independentOfLiveSurfaceHealth")));
    const auto rows = qevkit::rootHealthRows(values.rootHealth);
    // An empty list shows the no-roots warning, and the loop below then adds nothing.
    if (rows.empty())
        s6.column->addWidget(panes::text(panes::localizedText("vl.qev.noWatchRootsConfiguredOpen"),
                                         qevkitui::kitFont(Theme::monoSmall), Theme::beacon,
                                         "qev-no-watch-roots-configured", 0));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        auto* lines = new QWidget;
        auto* linesColumn = new QVBoxLayout(lines);
        linesColumn->setContentsMargins(0, 0, 0, 0);
        linesColumn->setSpacing(2);
        auto* root = new panes::MiddleCutText(panes::q(row.root), qevkitui::kitFont(Theme::monoSmall),
                                              qevkit::SystemColor::label);
        root->setObjectName("root");
        linesColumn->addWidget(root);
        linesColumn->addWidget(
            panes::text(row.label, qevkitui::kitFont(10), qevkit::SystemColor::secondaryLabel, "label"));
        if (row.note) linesColumn->addWidget(panes::text(*row.note, qevkitui::kitFont(10), Theme::beacon, "note", 2));
        auto* line = dotLine(panes::toneColor(row.tone), lines);
        // Row object names count from 0 in the order rootHealthRows returns.
        line->setObjectName(panes::q("qev-root-health-row-" + std::to_string(i)));
        // Only rows that offer a run get a button. It is disabled while any run is in flight or
        // when no run action exists, and its lambda copies the root path and checks the action
        // again when clicked.
        if (row.runOffered) {
            auto* run = panes::keyButton(qevkitui::VantorTintedButtonStyle{IconHue::indigo}, "vl.qev.run2",
                                         VantorIcon::review, row.accessibilityId.c_str(), [this, root = row.root] {
                                             if (actions_.runRootLastWork) actions_.runRootLastWork(root);
                                         });
            run->setToolTip(localized("vl.qev.runLastWorkOnThis"));
            run->setAccessibleName(localized("vl.qev.runLatestWorkLabel"));
            run->setEnabled(!values.runInFlight && actions_.runRootLastWork);
            // The cast depends on dotLine building its widget around a QHBoxLayout. The button
            // goes after the text, aligned to the top.
            static_cast<QHBoxLayout*>(line->layout())->addWidget(run, 0, Qt::AlignTop);
        }
        s6.column->addWidget(line);
    }
    // Run status appears only when present and non-empty: in beacon while a run is in flight, in
    // signal otherwise.
    if (values.runStatus && !values.runStatus->empty())
        s6.column->addWidget(panes::text(*values.runStatus, qevkitui::kitFont(Theme::monoSmall),
                                         values.runInFlight ? Theme::beacon : Theme::signal, "qev-run-status", 0));
    s6.column->addWidget(refreshButton("qev-doctor-refresh"), 0, Qt::AlignLeft);
    column->addWidget(s6.box);
    return host;
}

}  // namespace vantorel
