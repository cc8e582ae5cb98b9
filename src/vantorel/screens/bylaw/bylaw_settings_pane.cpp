/*
 * Builds the bylaw settings tab as three cards over BylawSettingsModel: layers, drift switches and
 * platforms with the crew row. sync() deletes the whole layout and builds it again from the model,
 * and the constructor runs it once so the placeholder shows. The model is read only at the first
 * show. Every control calls the model and then asks for a redraw on the next event-loop turn, so
 * the rebuild happens after the signal handler has returned. In wide mode the cards sit in two
 * columns; otherwise they are stacked.
 */
#include "vantorel/screens/bylaw/bylaw_settings_pane.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "qevkit-ui/kit/badge.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/bylaw/bylaw_text.h"

namespace vantorel {

namespace {

using qevkit::Theme;
using qevkitui::KitText;
using qevkitui::localized;
using qevkitui::qtext;

// A row: a title over a muted line on the left, then what `trailing` holds.
QWidget* settingsPaneRow(const QString& title, const QString& detail, QWidget* trailing, QWidget* extra = nullptr) {
    // The text column takes all the spare width. The trailing widget keeps its own size and stays
    // aligned to the top. The heading is capped at one line with a minimum width of 150.
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    KitText* heading = bylawText(title, qevkitui::kitFont(13, qevkit::FontWeight::semibold), Theme::vantorInk, 1);
    heading->setMinimumWidth(150);
    texts->addWidget(heading);
    texts->addWidget(bylawText(detail, qevkitui::kitFont(Theme::body), Theme::vantorMuted));
    if (extra) texts->addWidget(extra);
    line->addLayout(texts, 1);
    if (trailing) line->addWidget(trailing, 0, Qt::AlignTop);
    return row;
}

// The object name makes each switch findable by name; the checked state is set before any handler
// is connected.
QCheckBox* settingsPaneSwitch(bool on, const char* name) {
    auto* box = new QCheckBox;
    box->setObjectName(name);
    box->setChecked(on);
    return box;
}

// The overline heads the card, followed by the rows in the given order with 12 of spacing. The
// card adds 16 of padding.
QWidget* settingsPaneCard(const QString& overline, const std::vector<QWidget*>& rows) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new qevkitui::SectionOverline(overline));
    for (QWidget* row : rows) column->addWidget(row);
    return new qevkitui::VantorCard(16, content);
}

}  // namespace

BylawSettingsPane::BylawSettingsPane(BylawSettingsModel& model, bool wide, QWidget* parent)
    : QWidget(parent), model_(model), wide_(wide) {
    setObjectName("settings-bylaw");
    // The layout is installed empty; sync() reuses it and never replaces it.
    new QVBoxLayout(this);
    sync();
}

void BylawSettingsPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show loads the model. Later shows keep what the model already holds.
    if (loaded_) return;
    loaded_ = true;
    model_.appear();
    sync();
}

void BylawSettingsPane::sync() {
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // Widgets are removed with deleteLater, so a switch whose signal led here survives until
    // control returns to the event loop. Stretch items are freed by deleting the item.
    while (QLayoutItem* item = outer->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const qevkit::L10n& l = qevkit::L10n::shared();
    // Before appear() has run there is no document, and only the not-read-yet line is shown.
    if (!model_.doc()) {
        outer->addWidget(
            bylawText(localized("vl.prefs.bylaw.notReadYet"), qevkitui::kitFont(Theme::body), Theme::vantorMuted));
        outer->addStretch(1);
        return;
    }
    const qevkit::BylawDocument& doc = *model_.doc();
    // Each handler calls this after changing the model. The rebuild runs on the next event-loop
    // turn, not inside the toggled or clicked signal.
    auto redraw = [this] { QTimer::singleShot(0, this, [this] { sync(); }); };

    auto chip = [](const QString& text, qevkit::ColorToken color) { return new qevkitui::Badge(text, color); };
    // A present layer shows its title and version with an in-force chip. An absent one shows its
    // absentKey text with a not-received chip.
    auto layerRow = [&](const char* titleKey, const std::optional<qevkit::BylawLayerSnapshot>& layer,
                        const char* absentKey) {
        return settingsPaneRow(
            localized(titleKey),
            layer ? qtext(l.t("vl.prefs.bylaw.layerLine", {{"title", layer->title}, {"version", layer->version}}))
                  : localized(absentKey),
            layer ? chip(localized("vl.prefs.bylaw.inForce"), qevkit::StateColor::observed)
                  : chip(localized("vl.prefs.bylaw.notReceived"), qevkit::StateColor::unverified));
    };
    // The device row is always in force, and its line comes from deviceLine().
    QWidget* layers = settingsPaneCard(
        localized("vl.prefs.bylaw.layers"),
        {layerRow("vl.prefs.bylaw.enterprise", doc.enterprise, "vl.prefs.bylaw.enterpriseAbsent"),
         layerRow("vl.prefs.bylaw.group", doc.group, "vl.prefs.bylaw.groupAbsent"),
         settingsPaneRow(localized("vl.prefs.bylaw.device"), qtext(model_.deviceLine()),
                         chip(localized("vl.prefs.bylaw.inForce"), qevkit::StateColor::observed)),
         bylawText(localized("vl.prefs.bylaw.hierarchy"), qevkitui::kitFont(Theme::body), Theme::vantorMuted)});

    // Auto-repair mirrors the document's enforced flag and commits at once through the model.
    QCheckBox* autoRepair = settingsPaneSwitch(doc.enforced, "settings-bylaw-auto-repair");
    connect(autoRepair, &QCheckBox::toggled, this, [this, redraw](bool on) {
        model_.setAutoRepair(on);
        redraw();
    });
    // Drift alerts come from defaults, not from the document.
    QCheckBox* alerts = settingsPaneSwitch(model_.driftAlertsOn(), "settings-bylaw-drift-alerts");
    alerts->setAccessibleName(localized("vl.prefs.bylaw.driftAlerts"));
    connect(alerts, &QCheckBox::toggled, this, [this, redraw](bool on) {
        model_.setDriftAlerts(on);
        redraw();
    });
    QWidget* drift = settingsPaneCard(localized("vl.prefs.bylaw.whenACopyDrifts"),
                                      {settingsPaneRow(localized("vl.prefs.bylaw.autoRepair"),
                                                       localized("vl.prefs.bylaw.autoRepairHelp"), autoRepair),
                                       settingsPaneRow(localized("vl.prefs.bylaw.driftAlerts"),
                                                       localized("vl.prefs.bylaw.driftAlertsHelp"), alerts)});

    std::vector<QWidget*> platformRows;
    // One row per reach row, labelled with the tool and its shortened path and carrying a chip
    // coloured by chipColor.
    for (const qevkit::BylawReachRow& row : model_.reach().rows) {
        auto* trailing = new QWidget;
        auto* line = new QHBoxLayout(trailing);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(chip(qtext(row.stateWord()), BylawSettingsModel::chipColor(row)));
        // The vlMirror target has no switch, only the "always" label, so it cannot be turned off
        // from here.
        if (row.target == qevkit::BylawInstallTarget::vlMirror) {
            line->addWidget(
                bylawText(localized("vl.prefs.bylaw.always"), qevkitui::kitFont(Theme::body), Theme::vantorMuted, 1));
        } else {
            // Gives each switch the object name "settings-bylaw-target-" followed by the row id.
            const std::string name = "settings-bylaw-target-" + row.id();
            QCheckBox* on = settingsPaneSwitch(doc.isEnabled(row.target), name.c_str());
            // The target is copied out of the row so the handler does not refer to the snapshot's
            // rows.
            const qevkit::BylawInstallTarget target = row.target;
            connect(on, &QCheckBox::toggled, this, [this, target, redraw](bool enabled) {
                model_.setTargetEnabled(target, enabled);
                redraw();
            });
            line->addWidget(on);
        }
        platformRows.push_back(
            settingsPaneRow(qtext(qevkit::BylawReachCopy::toolLabel(row.target)), qtext(model_.shownPath(row.path)),
                            trailing));
    }
    // The crew switch commits includeCrew and then reapplies the crew through setIncludeCrew.
    QCheckBox* crew = settingsPaneSwitch(doc.includeCrew, "settings-bylaw-include-crew");
    crew->setAccessibleName(localized("vl.prefs.bylaw.crew.include"));
    connect(crew, &QCheckBox::toggled, this, [this, redraw](bool on) {
        model_.setIncludeCrew(on);
        redraw();
    });
    // The state line is added under the crew row only when crewLine() returns text.
    KitText* crewState = nullptr;
    if (const auto line = model_.crewLine()) {
        crewState = bylawText(qtext(*line), qevkitui::kitFont(Theme::body), Theme::vantorMuted);
        crewState->setObjectName("settings-bylaw-include-crew-state");
    }
    platformRows.push_back(settingsPaneRow(localized("vl.prefs.bylaw.crew.include"),
                                           localized("vl.prefs.bylaw.crew.includeHelp"), crew, crewState));
    // The repair button appears only when at least one row has drifted. Its label is plural by
    // that count.
    if (const int drifted = model_.reach().driftedCount(); drifted >= 1) {
        auto* repair = new qevkitui::VantorButton(qevkitui::VantorPrimaryButtonStyle{},
                                                  qtext(l.plural("vl.prefs.bylaw.repairDrifted", drifted)));
        repair->setObjectName("settings-bylaw-repair");
        connect(repair, &QAbstractButton::clicked, this, [this, redraw] {
            model_.repair();
            redraw();
        });
        platformRows.push_back(repair);
    }
    platformRows.push_back(
        bylawText(localized("vl.prefs.bylaw.reachRule"), qevkitui::kitFont(Theme::body), Theme::vantorMuted));
    // The latest apply or repair note is shown in small monospace, when there is one.
    if (const auto& note = model_.note()) {
        KitText* noteLine = bylawText(qtext(*note), qevkitui::kitFont(Theme::monoSmall), Theme::vantorMuted);
        noteLine->setObjectName("settings-bylaw-note");
        platformRows.push_back(noteLine);
    }
    QWidget* platforms = settingsPaneCard(localized("vl.prefs.bylaw.platforms"), platformRows);

    // Wide mode puts layers and drift in the left column and platforms in the right, with equal
    // stretch. Narrow mode stacks all three with 16 between them.
    if (wide_) {
        auto* columns = new QWidget;
        auto* row = new QHBoxLayout(columns);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(20);
        auto* left = new QVBoxLayout;
        left->setSpacing(16);
        left->addWidget(layers);
        left->addWidget(drift);
        left->addStretch(1);
        row->addLayout(left, 1);
        auto* right = new QVBoxLayout;
        right->addWidget(platforms);
        right->addStretch(1);
        row->addLayout(right, 1);
        outer->addWidget(columns);
    } else {
        outer->setSpacing(16);
        outer->addWidget(layers);
        outer->addWidget(drift);
        outer->addWidget(platforms);
    }
    outer->addStretch(1);
}

}  // namespace vantorel
