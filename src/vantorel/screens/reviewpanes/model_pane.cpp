/*
 * Builds the model pane's form: a provider picker, three per-scope model fields, two connection
 * fields, a key-status line and a save block. Every user edit goes through edit(), which applies
 * the change to a copy of the held configuration and passes a differing copy to the onEdit
 * callback. setValues pushes a stored configuration and the key status back into the controls with
 * their signals quiet, so showing values never counts as an edit. setValues relies on every
 * control pointer the constructor creates.
 */
#include "vantorel/screens/reviewpanes/model_pane.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/review/panes/settings_panes.h"
#include "vantorel/screens/reviewpanes/pane_parts.h"
#include "vantorel/screens/reviewpanes/save_block.h"

namespace vantorel {

using qevkit::QevConfig;
using qevkit::Theme;
using qevkitui::localized;
namespace E = qevkit::ReviewSettingsEdits;

namespace {

// The title is both the placeholder and the accessible name, so an empty field still says what
// belongs in it; the mono font fits paths, names and addresses.
QLineEdit* field(const QString& title, const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setPlaceholderText(title);
    edit->setAccessibleName(title);
    edit->setFont(qevkitui::kitFont(Theme::mono));
    return edit;
}

// The label keeps at least 150 pixels and the control takes all remaining width (stretch 1), so
// labels line up across the rows of a section.
QWidget* titled(const QString& title, QWidget* control) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* label = panes::text(title.toStdString(), qevkitui::kitFont(12), qevkit::SystemColor::label);
    label->setMinimumWidth(150);
    line->addWidget(label);
    line->addWidget(control, 1);
    return row;
}

}  // namespace

ModelPane::ModelPane(ReviewSettingsSession& session, std::function<void(QevConfig)> onEdit, QWidget* parent)
    : QWidget(parent), onEdit_(std::move(onEdit)) {
    setObjectName("qev-model-pane");
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);

    auto s1 = panes::section(panes::localizedText("vl.qev.workerRoutingIndependentOfDesktop"));
    s1.column->addWidget(panes::note(panes::localizedText("vl.qev.llmRoutingIsForThe")));
    column->addWidget(s1.box);

    auto s2 = panes::section(panes::localizedText("vl.qev.defaultProvider"));
    provider_ = new QComboBox;
    provider_->setObjectName("qev-provider");
    provider_->setAccessibleName(localized("vl.qev.provider"));
    // Each item keeps the choice's value as item data and shows its label; setValues looks the
    // stored provider up by that data, not by the visible label.
    for (const auto& choice : E::providerChoices()) provider_->addItem(panes::q(choice.label), QString(choice.value));
    // activated fires only for the user's pick, not for setCurrentIndex, so only a real choice
    // reaches edit().
    connect(provider_, &QComboBox::activated, this, [this](int index) {
        const std::string value = provider_->itemData(index).toString().toStdString();
        edit([&](QevConfig& c) { c.providerDefault = value; });
    });
    s2.column->addWidget(titled(localized("vl.qev.provider"), provider_));
    s2.column->addWidget(panes::footnote(panes::localizedText("vl.qev.measuredDefaultOpenrouter")));
    column->addWidget(s2.box);

    auto s3 = panes::section(panes::localizedText("vl.qev.modelsByScopeIndependentPer"));
    const char* keys[] = {"vl.qev.lastWorkModel", "vl.qev.lastCommitModel", "vl.qev.lastWaveModel"};
    const char* names[] = {"qev-model-last-work", "qev-model-last-commit", "qev-model-last-wave"};
    // Pointers to members let one loop wire all three scopes; keys[i], names[i] and fields[i] must
    // stay in the same order, e.g. index 2 pairs the last-wave label, "qev-model-last-wave" and
    // modelLastWave, and setValues fills models_ by the same indexes.
    std::string QevConfig::*fields[] = {&QevConfig::modelLastWork, &QevConfig::modelLastCommit,
                                        &QevConfig::modelLastWave};
    for (int i = 0; i < 3; ++i) {
        models_[i] = field(localized(keys[i]), names[i]);
        // textEdited, unlike textChanged, fires only for typing, so showText in setValues never
        // comes back as an edit; each lambda keeps its own member pointer by value.
        connect(models_[i], &QLineEdit::textEdited, this, [this, f = fields[i]](const QString& typed) {
            edit([&](QevConfig& c) { c.*f = typed.toStdString(); });
        });
        s3.column->addWidget(titled(localized(keys[i]), models_[i]));
    }
    s3.column->addWidget(panes::footnote(panes::localizedText("vl.qev.changeLastWaveWithoutTouching")));
    column->addWidget(s3.box);

    auto s4 = panes::section(panes::localizedText("vl.qev.connectionsEnvNamesNeverPaste"));
    keyEnv_ = field(localized("vl.qev.openRouterKeyEnv"), "qev-openrouter-key-env");
    connect(keyEnv_, &QLineEdit::textEdited, this,
            [this](const QString& typed) { edit([&](QevConfig& c) { c.openRouterKeyEnv = typed.toStdString(); }); });
    s4.column->addWidget(titled(localized("vl.qev.openRouterKeyEnv"), keyEnv_));
    ollama_ = field(localized("vl.qev.ollamaBaseUrl"), "qev-ollama-base-url");
    connect(ollama_, &QLineEdit::textEdited, this,
            [this](const QString& typed) { edit([&](QevConfig& c) { c.ollamaBaseUrl = typed.toStdString(); }); });
    s4.column->addWidget(titled(localized("vl.qev.ollamaBaseUrl"), ollama_));
    auto* status = new QWidget;
    status->setObjectName("qev-operator-key-status");
    auto* statusLine = new QHBoxLayout(status);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(8);
    // Dot and text start in the alert colour with empty text until setValues sets both from
    // operatorKeyFound.
    keyDot_ = new panes::Dot(Theme::alert);
    keyDot_->setObjectName("dot");
    keyText_ = panes::text("", qevkitui::kitFont(11), Theme::alert, "text", 0);
    statusLine->addWidget(keyDot_);
    statusLine->addWidget(keyText_, 1);
    s4.column->addWidget(status);
    s4.column->addWidget(panes::footnote(panes::localizedText("vl.qev.desktopInjectsKeysIntoThe")));
    column->addWidget(s4.box);

    // An empty header gives the save block a frame with no title; the block is tied to the
    // session's llm pane.
    auto s5 = panes::section("");
    s5.column->addWidget(new SaveBlock(session, qevkit::ReviewSettingsPane::llm));
    column->addWidget(s5.box);
    column->addStretch(1);
}

// Only a changed copy replaces config_ and reaches onEdit_, so typing back the value already
// stored publishes nothing.
void ModelPane::edit(const std::function<void(QevConfig&)>& change) { panes::editConfig(config_, change, onEdit_); }

void ModelPane::setValues(const ModelPaneValues& values) {
    // config_ is replaced first so the next user edit starts from what the pane now shows.
    config_ = values.config;
    {
        // A provider set elsewhere stays stored; the picker shows no choice for it.
        QSignalBlocker block(provider_);
        // findData returns -1 for a provider not among the choices, and index -1 leaves the picker
        // with no selection while config_ keeps the value; the blocker stops currentIndexChanged
        // for this programmatic change.
        provider_->setCurrentIndex(provider_->findData(panes::q(config_.providerDefault)));
    }
    // showText leaves a field untouched when it already shows the value, so a refresh arriving
    // while the user types keeps the caret.
    panes::showText(models_[0], config_.modelLastWork);
    panes::showText(models_[1], config_.modelLastCommit);
    panes::showText(models_[2], config_.modelLastWave);
    panes::showText(keyEnv_, config_.openRouterKeyEnv);
    panes::showText(ollama_, config_.ollamaBaseUrl);
    // Found: signal-coloured dot with muted "resolved" text; not found: alert dot and alert "no
    // key found" text, matching the constructor's starting state.
    keyDot_->setColor(values.operatorKeyFound ? Theme::signal : Theme::alert);
    keyText_->setText(localized(values.operatorKeyFound ? "vl.qev.operatorKeyResolved" : "vl.qev.noOperatorKeyFound"));
    keyText_->setColor(values.operatorKeyFound ? Theme::vantorMuted : Theme::alert);
}

}  // namespace vantorel
