/*
 * Runs the disconnect flow for one agent row through IDEDisconnectSheetModel. Opening the sheet
 * starts the installer's disconnect dry run, and its parsed answer becomes the plan shown in a
 * box. The Disconnect button starts the real run. Each installer answer is handed to the model,
 * and then sync() is called. build() chooses one of four layouts from model_.view(): the plan with
 * Cancel and Disconnect, a finished removal with its file and optional backup, a refusal with the
 * installer's reason and optional file, or the text of any other answer. The real run can only
 * start once the dry run has produced a plan-kind result, and it is refused once an outcome
 * exists.
 */
#include "vantorel/screens/connectors/ide_disconnect_sheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/connectors/ide_widgets.h"
#include "vantorel/services/workers/worker_pool.h"

namespace vantorel {

namespace {

namespace DisconnectRun = qevkit::IDEInstallerRun;

// A status line: its mark, then a semibold sentence.
QHBoxLayout* disconnectStatusLine(ConnectorGlyph* glyph, const QString& text, const char* name) {
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    // The mark gets stretch 0 and the sentence stretch 1, so the sentence takes all the width left
    // over. The caller adds the returned layout to its column.
    line->addWidget(glyph, 0, Qt::AlignVCenter);
    auto* words = new qevkitui::KitText(text);
    words->setObjectName(name);
    words->setFont(qevkitui::kitFont(13, qevkit::FontWeight::semibold));
    words->setColor(qevkit::Theme::vantorInk);
    words->setMaxLines(0);
    line->addWidget(words, 1);
    return line;
}

}  // namespace

// The row is copied into the model before the first sync() so the title and the first build can
// use the row's name. No installer run starts until opened().
IDEDisconnectSheet::IDEDisconnectSheet(const ConnectorsContext& context, const qevkit::IDEConnectorRow& row,
                                       QWidget* parent)
    : ConnectorSheet("settings-ides-disconnect-sheet", context, parent) {
    model_.row = row;
    setWindowTitle(connectorL("vl.prefs.ides.disconnect.title", {{"ide", row.name}}));
    sync();
}

// When no installer is found, the missing-installer text is recorded as the plan and no run
// starts.
void IDEDisconnectSheet::opened() {
    const auto at = installer();
    if (!at) {
        model_.installerMissing();
        sync();
        return;
    }
    // The dry run uses the row's id. Its result is parsed into model_.plan, and sync() shows it.
    runInstaller(*at, DisconnectRun::Mode::disconnectDryRun, model_.row.id,
                 [this](const qevkit::ProcessResult& result) {
                     model_.dryRunFinished(result);
                     sync();
                 });
}

// mayApply() needs a plan-kind plan, no run in progress and no outcome. Because of this, clicks
// that arrive during the run or after it has answered do nothing.
void IDEDisconnectSheet::apply() {
    if (!model_.mayApply()) return;
    const auto at = installer();
    if (!at) return;
    // running is set before the run starts, so the rebuilt Disconnect button is disabled (through
    // mayApply) while the run is in progress.
    model_.applyStarted();
    sync();
    runInstaller(*at, DisconnectRun::Mode::disconnect, model_.row.id, [this](const qevkit::ProcessResult& result) {
        model_.applyFinished(result);
        sync();
    });
}

// Does nothing when the context supplies no openPlan callback. Otherwise it wraps the path in a
// Reveal plan.
void IDEDisconnectSheet::reveal(const std::string& path) const {
    if (context_.openPlan) context_.openPlan(qevkit::FindingOpenPlan{qevkit::FindingOpenPlan::Reveal{path}});
}

void IDEDisconnectSheet::build(QVBoxLayout* column) {
    // Replaces the home prefix with "~". For example, with home "/Users/a", the path
    // "/Users/a/.cfg/x.json" becomes "~/.cfg/x.json".
    const auto shortened = [this](const std::string& p) { return connectorQ(shortenedPath(p, context_.home)); };
    switch (model_.view()) {
        // Before the dry run answers, plan is empty. The box then shows the dry-run-running text
        // and Disconnect stays disabled.
        case IDEDisconnectSheetModel::View::plan: {
            column->addWidget(titleText(connectorL("vl.prefs.ides.disconnect.title", {{"ide", model_.row.name}})));
            column->addWidget(leadText(connectorL("vl.prefs.ides.disconnect.lead"), "ide-disconnect-lead"));
            column->addWidget(new qevkitui::SectionOverline(connectorL("vl.prefs.ides.disconnect.overline")));
            auto* box = new IDEInstallerText(connectorQ(model_.planText()));
            box->setObjectName("settings-ides-disconnect-plan");
            column->addWidget(box);
            auto* cancel = button(false, connectorL("vl.prefs.cancel"), "settings-ides-disconnect-cancel");
            connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
            auto* go = button(true, connectorL("vl.prefs.ides.disconnect.apply"), "settings-ides-disconnect-apply");
            go->setEnabled(model_.mayApply());
            connect(go, &QAbstractButton::clicked, this, [this] { apply(); });
            column->addLayout(buttonRow({cancel, go}));
            break;
        }
        // view() returns finished only when an outcome exists, so dereferencing outcome here is
        // valid. doneFile() reads the target file from the outcome's text. When it finds none, the
        // lead falls back to the no-file sentence.
        case IDEDisconnectSheetModel::View::finished: {
            const std::optional<std::string> file = model_.doneFile();
            const std::optional<std::string>& backup = model_.outcome->backup;
            column->addWidget(titleText(connectorQ(model_.row.name)));
            column->addLayout(disconnectStatusLine(
                new ConnectorGlyph(ConnectorGlyph::Shape::dashedRing, 1.2, qevkit::StateColor::attention),
                connectorL("vl.prefs.ides.disconnect.done"), "settings-ides-disconnect-status"));
            column->addWidget(leadText(
                file ? connectorL("vl.prefs.ides.disconnect.doneLead", {{"file", shortenedPath(*file, context_.home)}})
                     : connectorL("vl.prefs.ides.disconnect.doneLeadNoFile"),
                "settings-ides-disconnect-done-lead"));
            // Stays null when the outcome names no backup. The null is then passed to buttonRow in
            // place of a button.
            QWidget* showBackup = nullptr;
            if (backup) {
                column->addWidget(new qevkitui::SectionOverline(connectorL("vl.prefs.ides.disconnect.backup")));
                column->addWidget(pathText(shortened(*backup), "settings-ides-disconnect-backup"));
                auto* b = button(false, connectorL("vl.prefs.ides.disconnect.showBackup"),
                                 "settings-ides-disconnect-show-backup");
                connect(b, &QAbstractButton::clicked, this, [this, path = *backup] { reveal(path); });
                showBackup = b;
            }
            auto* done = button(true, connectorL("vl.settings.done"), "settings-ides-disconnect-done");
            // The default action accepts, the same as Done.
            setDefaultAction([this] { accept(); });
            connect(done, &QAbstractButton::clicked, this, &QDialog::accept);
            column->addLayout(buttonRow({showBackup, done}));
            break;
        }
        // Shows the installer's reason in the box. The file section and the Show button appear
        // only when the refusal names a file. Close rejects the dialog.
        case IDEDisconnectSheetModel::View::refused: {
            const std::optional<std::string>& file = model_.outcome->file;
            column->addWidget(titleText(connectorQ(model_.row.name)));
            column->addLayout(disconnectStatusLine(
                new ConnectorGlyph(ConnectorGlyph::Shape::disc, 0, qevkit::StateColor::blocked),
                connectorL("vl.prefs.ides.disconnect.refused"), "settings-ides-disconnect-status"));
            column->addWidget(
                leadText(connectorL("vl.prefs.ides.disconnect.refusedLead"), "ide-disconnect-refused-lead"));
            auto* box = new IDEInstallerText(connectorQ(model_.outcome->reason));
            box->setObjectName("settings-ides-disconnect-refusal");
            column->addWidget(box);
            if (file) {
                column->addWidget(new qevkitui::SectionOverline(connectorL("vl.prefs.ides.disconnect.fileAt")));
                column->addWidget(pathText(shortened(*file), "settings-ides-disconnect-file"));
            }
            auto* close = button(false, connectorL("vl.prefs.ides.disconnect.close"), "settings-ides-disconnect-close");
            connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
            QWidget* show = nullptr;
            if (file) {
                auto* b = button(true, connectorL("vl.prefs.ides.disconnect.showInFinder"),
                                 "settings-ides-disconnect-show-file");
                connect(b, &QAbstractButton::clicked, this, [this, path = *file] { reveal(path); });
                show = b;
            }
            column->addLayout(buttonRow({close, show}));
            break;
        }
        // Covers every outcome kind other than done and refused. The installer's raw text is
        // shown, and Done accepts.
        case IDEDisconnectSheetModel::View::other: {
            column->addWidget(titleText(connectorQ(model_.row.name)));
            auto* box = new IDEInstallerText(connectorQ(model_.outcome->text));
            box->setObjectName("settings-ides-disconnect-answer");
            column->addWidget(box);
            auto* done = button(true, connectorL("vl.settings.done"), "settings-ides-disconnect-done");
            setDefaultAction([this] { accept(); });
            connect(done, &QAbstractButton::clicked, this, &QDialog::accept);
            column->addLayout(buttonRow({done}));
            break;
        }
    }
}

}  // namespace vantorel
