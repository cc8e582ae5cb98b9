/*
 * Builds the pipeline pane: an event bus health strip, the review kill switch, a root count with
 * an absorb button, per-scope toggles and three cadence steppers, research mode, an editable list
 * of watch roots and a save block. User edits go through edit() and panes::editConfig to
 * actions_.edit, while the button callbacks in actions_ are handed straight to their buttons.
 * setValues shows a new configuration with signals quiet and rebuilds the root rows only when the
 * number of roots changes, otherwise updating their text in place. Each time the pane is shown it
 * tells the session through notePipelinePaneShown.
 */
#include "vantorel/screens/reviewpanes/pipeline_pane.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/panes/settings_panes.h"
#include "vantorel/screens/reviewpanes/pane_parts.h"
#include "vantorel/screens/reviewpanes/review_settings_session.h"
#include "vantorel/screens/reviewpanes/save_block.h"

namespace vantorel {

using qevkit::IconHue;
using qevkit::QevConfig;
using qevkit::Theme;
using qevkit::VantorIcon;
using qevkitui::localized;
namespace E = qevkit::ReviewSettingsEdits;

namespace {

// The Range bounds are narrowed to int, the spin box's value type; arrows move one unit at a time.
QSpinBox* stepper(E::Range range, const char* name) {
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    spin->setRange(static_cast<int>(range.min), static_cast<int>(range.max));
    spin->setSingleStep(1);
    return spin;
}

// Formats the count with L10nFormat for the current locale, for the cadence labels.
std::string grouped(std::int64_t value) {
    return qevkit::L10nFormat::number(value, qevkit::L10nFormat::currentLocale());
}

}  // namespace

PipelinePane::PipelinePane(ReviewSettingsSession& session, PipelinePaneActions actions, QWidget* parent)
    : QWidget(parent), session_(session), actions_(std::move(actions)) {
    setObjectName("qev-pipeline-pane");
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    bus_ = new EventBusHealthStrip;
    column->addWidget(bus_);

    auto s1 = panes::section(panes::localizedText("vl.qev.independentOfLiveAuditTeam"));
    s1.column->addWidget(panes::note(panes::localizedText("vl.qev.theseSettingsOnlyChangeHow")));
    column->addWidget(s1.box);

    auto s2 = panes::section(panes::localizedText("vl.qev.killSwitchReviewOnly"));
    enabled_ = panes::toggleBox(localized("vl.qev.independentReviewOn"), "qev-pipeline-enabled");
    connect(enabled_, &QCheckBox::toggled, this, [this](bool on) { edit([on](QevConfig& c) { c.enabled = on; }); });
    s2.column->addWidget(enabled_);
    s2.column->addWidget(panes::footnote(panes::localizedText("vl.qev.saveWritesEnabledOptionalQev")));
    column->addWidget(s2.box);

    auto s3 = panes::section(panes::localizedText("vl.qev.multiProjectAlways"));
    s3.column->addWidget(panes::note(panes::localizedText("vl.qev.independentReviewCoversEveryWatched")));
    rootCount_ = panes::text("", qevkitui::kitFont(Theme::monoSmall), Theme::signal, "qev-root-count");
    s3.column->addWidget(rootCount_);
    // keyButton takes its action by value, so actions_ keeps its own absorbLiveRoots; the same
    // callback also backs the quieter absorb button under the watch roots.
    s3.column->addWidget(
        panes::keyButton(qevkitui::VantorTintedButtonStyle{IconHue::indigo}, "vl.qev.absorbLiveQevRootsNow",
                         VantorIcon::refresh, "qev-pipeline-absorb-now", actions_.absorbLiveRoots),
        0, Qt::AlignLeft);
    column->addWidget(s3.box);

    auto s4 = panes::section(panes::localizedText("vl.qev.scopesEachConfiguresIndependently"));
    scopes_[0] = panes::toggleBox(localized("vl.qev.lastWorkStopSubagentstop"), "qev-scope-last-work");
    // Unlike its two neighbours, this title is a fixed string rather than a localisation key.
    scopes_[1] = panes::toggleBox("last-commit", "qev-scope-last-commit");
    scopes_[2] = panes::toggleBox(localized("vl.qev.lastWaveDeepPass"), "qev-scope-last-wave");
    // scopes_[i] and scopeFields[i] must stay in the same order; setValues reads the boxes back by
    // the same indexes 0 to 2.
    bool QevConfig::*scopeFields[] = {&QevConfig::scopeLastWork, &QevConfig::scopeLastCommit,
                                      &QevConfig::scopeLastWave};
    for (int i = 0; i < 3; ++i) {
        connect(scopes_[i], &QCheckBox::toggled, this,
                [this, field = scopeFields[i]](bool on) { edit([&](QevConfig& c) { c.*field = on; }); });
        s4.column->addWidget(scopes_[i]);
    }
    s4.column->addWidget(panes::footnote(panes::localizedText("vl.qev.disableOneScopeWithoutTouching")));
    // label and spin are member pointers taken by reference so the lambda can assign them; each
    // row is a stretching label and then the spin box, and the captured Range clamps the value
    // again before it is stored.
    auto addStepper = [&](qevkitui::KitText*& label, QSpinBox*& spin, E::Range range, const char* name,
                          std::int64_t QevConfig::*field) {
        auto* row = new QHBoxLayout;
        label = panes::text("", qevkitui::kitFont(12), qevkit::SystemColor::label, nullptr);
        spin = stepper(range, name);
        row->addWidget(label, 1);
        row->addWidget(spin);
        s4.column->addLayout(row);
        // valueChanged also fires for programmatic setValue, which is why setValues wraps each
        // spin update in a QSignalBlocker.
        connect(spin, &QSpinBox::valueChanged, this,
                [this, field, range](int v) { edit([&](QevConfig& c) { c.*field = range.clamp(v); }); });
    };
    // The three labels start empty; setValues writes them with the current counts.
    addStepper(everyNStopsLabel_, everyNStops_, E::kEveryNStops, "qev-every-n-stops", &QevConfig::everyNStops);
    addStepper(everyNCommitsLabel_, everyNCommits_, E::kEveryNCommits, "qev-every-n-commits",
               &QevConfig::everyNCommits);
    addStepper(minMinutesLabel_, minMinutes_, E::kMinMinutesBetweenCommits, "qev-min-minutes",
               &QevConfig::minMinutesBetweenCommits);
    column->addWidget(s4.box);

    auto s5 = panes::section(panes::localizedText("vl.qev.researchMode"));
    research_ = panes::toggleBox(localized("vl.qev.researchMode"), "qev-research-mode");
    connect(research_, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](QevConfig& c) { c.researchMode = on; }); });
    s5.column->addWidget(research_);
    s5.column->addWidget(panes::footnote(panes::localizedText("vl.qev.raisesEffortToHighAnd")));
    column->addWidget(s5.box);

    auto s6 = panes::section(panes::localizedText("vl.qev.watchRootsReposWithQev"));
    s6.column->addWidget(panes::footnote(panes::localizedText("vl.qev.eachRootKeepsItsOwn")));
    // Only rebuildRootRows fills this layout; the add and absorb buttons sit below it in their own
    // row.
    rootRows_ = new QVBoxLayout;
    rootRows_->setSpacing(6);
    s6.column->addLayout(rootRows_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(panes::keyButton(qevkitui::VantorTintedButtonStyle{IconHue::indigo}, "vl.qev.addFolder",
                                        VantorIcon::add, "qev-pipeline-add-root", actions_.pickWatchRootFolder));
    auto* absorb = panes::keyButton(qevkitui::VantorQuietButtonStyle{}, "vl.qev.absorbLiveQevRoots",
                                    VantorIcon::refresh, "qev-pipeline-absorb", actions_.absorbLiveRoots);
    absorb->setToolTip(localized("vl.qev.autoAddGitRootsFrom"));
    buttons->addWidget(absorb);
    buttons->addStretch(1);
    s6.column->addLayout(buttons);
    column->addWidget(s6.box);

    auto s7 = panes::section("");
    s7.column->addWidget(new SaveBlock(session_, qevkit::ReviewSettingsPane::pipeline));
    column->addWidget(s7.box);
    column->addStretch(1);
}

// Runs on every show, not just the first, before the base handler.
void PipelinePane::showEvent(QShowEvent* event) {
    session_.notePipelinePaneShown();
    QWidget::showEvent(event);
}

void PipelinePane::edit(const std::function<void(QevConfig&)>& change) {
    panes::editConfig(config_, change, actions_.edit);
}

void PipelinePane::setValues(const PipelinePaneValues& values) {
    // Compared before config_ is replaced, while rootFields_ still matches the old list: e.g. 2
    // fields and 3 new roots means a rebuild, 3 and 3 means text updates only.
    const bool rootsResized = values.config.watchRoots.size() != rootFields_.size();
    config_ = values.config;
    bus_->setHealth(values.bus, values.now);
    const QevConfig& c = config_;
    panes::showChecked(enabled_, c.enabled);
    panes::showChecked(scopes_[0], c.scopeLastWork);
    panes::showChecked(scopes_[1], c.scopeLastCommit);
    panes::showChecked(scopes_[2], c.scopeLastWave);
    panes::showChecked(research_, c.researchMode);
    auto setSpin = [](QSpinBox* spin, std::int64_t v) {
        QSignalBlocker block(spin);
        spin->setValue(static_cast<int>(v));
    };
    setSpin(everyNStops_, c.everyNStops);
    setSpin(everyNCommits_, c.everyNCommits);
    setSpin(minMinutes_, c.minMinutesBetweenCommits);
    // Labels are rewritten on every call: the stop and commit counts go through grouped(), the
    // minutes through plain std::to_string.
    everyNStopsLabel_->setText(localized("vl.findingsReview.everyNStops", {{"count", grouped(c.everyNStops)}}));
    everyNCommitsLabel_->setText(localized("vl.findingsReview.everyNCommits", {{"count", grouped(c.everyNCommits)}}));
    minMinutesLabel_->setText(localized("vl.qev.minMinutesBetweenCommitReviews",
                                        {{"minMinutesBetweenCommits", std::to_string(c.minMinutesBetweenCommits)}}));
    rootCount_->setText(panes::q(E::rootsWithQevLine(c, values.health)));
    // Rebuilding recreates every field, so a row being typed into would lose focus and caret; when
    // the count is unchanged, showText updates in place instead. rebuildRootRows reads config_, so
    // config_ must already be set.
    if (rootsResized) {
        rebuildRootRows();
    } else {
        // Sizes are equal on this branch, so index i is valid in watchRoots.
        for (std::size_t i = 0; i < rootFields_.size(); ++i) panes::showText(rootFields_[i], c.watchRoots[i]);
    }
}

void PipelinePane::rebuildRootRows() {
    // takeAt(0) returns null once the layout is empty, ending the loop; deleting each row widget
    // also deletes its field and button, and the stale pointers in rootFields_ are dropped just
    // below.
    while (auto* item = rootRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    rootFields_.clear();
    for (std::size_t i = 0; i < config_.watchRoots.size(); ++i) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* field = new QLineEdit(panes::q(config_.watchRoots[i]));
        field->setObjectName(panes::q("qev-pipeline-root-" + std::to_string(i)));
        field->setPlaceholderText(localized("vl.qev.repoPath"));
        field->setAccessibleName(localized("vl.qev.repoPath"));
        field->setFont(qevkitui::kitFont(Theme::mono));
        // Each row keeps its own index; it stays right only while the list keeps its length, and a
        // length change reaching setValues rebuilds and renumbers every row and object name.
        const auto index = static_cast<std::int64_t>(i);
        connect(field, &QLineEdit::textEdited, this, [this, index](const QString& typed) {
            // withWatchRoot returns a whole new configuration, which replaces the copy editConfig
            // then compares with the held one.
            edit([&](QevConfig& c) { c = E::withWatchRoot(c, index, typed.toStdString()); });
        });
        auto* remove = new QToolButton;
        remove->setObjectName(panes::q("qev-pipeline-remove-root-" + std::to_string(i)));
        remove->setText(QString::fromUtf8("\u2296"));
        remove->setAutoRaise(true);
        remove->setToolTip(localized("vl.qev.removeRoot"));
        remove->setAccessibleName(localized("vl.qev.removeRoot"));
        connect(remove, &QToolButton::clicked, this,
                [this, index] { edit([&](QevConfig& c) { c = E::withoutWatchRoot(c, index); }); });
        line->addWidget(field, 1);
        line->addWidget(remove);
        rootRows_->addWidget(row);
        // rootFields_[i] matches watchRoots[i]; the in-place update in setValues relies on that
        // order.
        rootFields_.push_back(field);
    }
}

}  // namespace vantorel
