/*
 * Builds the export-and-trust settings column and keeps its two note lines current. The
 * constructor stacks cards from top to bottom: support, an optional privacy section, the export
 * center and the trust lines. It wires each button to AppState actions. For diagnostics,
 * copyDiagnostics asks AppState for a report, and copyReport then copies it and writes a note into
 * the SettingsViewStore. drawNotes reads that note, and the export state's last-export note, back
 * into the two note labels, and it runs again on every export or view-store change.
 */
#include "vantorel/screens/settings/export_trust_pane.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/settings/trust/export_trust_tab.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/settings/tab_blocks.h"
#include "vantorel/screens/signals/signals_views.h"
#include "vantorel/state/exports/export_state.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;
namespace Blocks = SettingsBlocks;

// parts_ is moved in before the body runs. The lambdas below capture this and reach AppState, the
// view store and the optional binding through parts_ for the pane's whole life.
ExportTrustPane::ExportTrustPane(Parts parts, QWidget* parent) : QWidget(parent), parts_(std::move(parts)) {
    setObjectName("settings-export-trust-column");
    QVBoxLayout* sections = Blocks::column(this, 16);

    auto* support = new QWidget;
    QVBoxLayout* supportRows = Blocks::column(support, 10);
    supportRows->addWidget(
        Blocks::text(localized("vl.settings.copyARedactedDiagnosticsSnapshot"), {11}, Theme::vantorMuted));
    auto* copy = Blocks::button(localized("vl.settings.copyDiagnostics"), "settings-copy-diagnostics", true);
    connect(copy, &QAbstractButton::clicked, this, &ExportTrustPane::copyDiagnostics);
    supportRows->addWidget(copy, 0, Qt::AlignLeft);
    // Starts empty. drawNotes fills it, or hides it when the view state holds no diagnostics note.
    // It is kept as a raw pointer because the layout owns it.
    auto* diagnosticsNote = Blocks::text({}, Theme::monoSmall, Theme::signal, "settings-diagnostics-note");
    diagnosticsNote_ = diagnosticsNote;
    supportRows->addWidget(diagnosticsNote);
    sections->addWidget(Blocks::section(localized("vl.settings.overline.support"), support, "settings-support-card"));

    // Built only when a signals binding was supplied. Without one, the column goes straight from
    // support to the export center.
    if (parts_.signalViews) {
        auto* privacy = new SignalsPrivacySection;
        parts_.signalViews->bind(*privacy);
        connect(privacy, &SignalsPrivacySection::seeRequested, this, [this] {
            // Each click makes a new viewer, parented to the top-level window rather than the pane
            // and deleted when it closes, so closed viewers are not left behind.
            auto* viewer = new SignalsBatchViewer(window());
            viewer->setAttribute(Qt::WA_DeleteOnClose);
            parts_.signalViews->bind(*viewer);
            viewer->open();
        });
        // The section draws its own overline and card.
        sections->addWidget(privacy);
    }

    auto* exports = new QWidget;
    QVBoxLayout* exportRows = Blocks::column(exports, 10);
    exportRows->addWidget(Blocks::text(localized("vl.settings.exportsAreLocalJsonThey"), {11}, Theme::vantorMuted));
    // Makes one horizontal row per group returned by exportRows and one button per entry. Each
    // button captures its entry's kind by value, so its click handler doesn't depend on the loop
    // variable.
    for (const auto& buttons : qevkit::ExportTrustTab::exportRows()) {
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        for (const auto& entry : buttons) {
            auto* button = Blocks::button(qtext(entry.title), entry.objectId.c_str());
            button->setToolTip(qtext(entry.help));
            connect(button, &QAbstractButton::clicked, this,
                    [this, kind = entry.kind] { parts_.state.startExport(kind, true); });
            rowLayout->addWidget(button);
        }
        rowLayout->addStretch(1);
        exportRows->addWidget(row);
    }
    auto* warning = Blocks::text(QStringLiteral("⚠ ") + localized("vl.settings.theArchiveExportIncludesText"), {10},
                                 Theme::beacon, "settings-export-archive-warning");
    exportRows->addWidget(warning);
    auto* metadata =
        Blocks::button(localized("vl.settings.exportLocalArchiveMetadataOnly"), "settings-export-kestrune-meta");
    metadata->setToolTip(localized("vl.settings.saferSharePathIdsRoles"));
    // Uses the same export call as the row buttons, but for the kestrune kind and with false as
    // the second argument where the row buttons pass true.
    connect(metadata, &QAbstractButton::clicked, this,
            [this] { parts_.state.startExport(qevkit::ExportKind::kestrune, false); });
    exportRows->addWidget(metadata, 0, Qt::AlignLeft);
    auto* exportNote = Blocks::text({}, Theme::monoSmall, Theme::signal, "settings-export-note");
    exportNote_ = exportNote;
    exportRows->addWidget(exportNote);
    sections->addWidget(
        Blocks::section(localized("vl.settings.overline.exportCenter"), exports, "settings-export-center-card"));

    auto* trust = new QWidget;
    QVBoxLayout* trustRows = Blocks::column(trust, 10);
    // Each trust line becomes a shield symbol, aligned to the top, beside a title placed over a
    // body. The word column gets the row's stretch, so it takes all spare width next to the fixed
    // icon.
    for (const auto& line : qevkit::ExportTrustTab::trustLines()) {
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(10);
        rowLayout->addWidget(new qevkitui::SymbolView(QStringLiteral("lock.shield.fill"), Theme::signal, 22), 0,
                             Qt::AlignTop);
        auto* words = new QWidget;
        QVBoxLayout* wordRows = Blocks::column(words, 1);
        wordRows->addWidget(Blocks::text(qtext(line.title), Theme::label, Theme::vantorInk));
        wordRows->addWidget(Blocks::text(qtext(line.body), {10}, Theme::vantorMuted));
        rowLayout->addWidget(words, 1);
        trustRows->addWidget(row);
    }
    trustRows->addWidget(Blocks::divider());
    auto* findings = Blocks::button(localized("vl.settings.openFindings"), "settings-open-qev");
    findings->setToolTip(localized("vl.settings.independentReviewASecondModel"));
    // Leaves settings by changing the sidebar selection through the navigation state rather than
    // opening anything itself.
    connect(findings, &QAbstractButton::clicked, this,
            [this] { parts_.state.navigation().setSidebarSelection(SidebarItem::findings); });
    trustRows->addWidget(findings, 0, Qt::AlignLeft);
    sections->addWidget(Blocks::section(qtext(qevkit::ExportTrustTab::trustOverline), trust, "settings-trust-card"));

    // Both note sources are wired before the first drawNotes call, so the labels start in step
    // with any notes that already exist.
    connect(&parts_.state.exports(), &ExportState::lastExportChanged, this, &ExportTrustPane::drawNotes);
    connect(&parts_.view, &SettingsViewStore::changed, this, &ExportTrustPane::drawNotes);
    drawNotes();
}

void ExportTrustPane::copyDiagnostics() {
    // Made on the worker pool: it reads the keyring.
    QPointer<ExportTrustPane> self(this);
    // self is a QPointer. If the pane is destroyed before the report arrives, the callback does
    // nothing instead of calling into a deleted widget.
    parts_.state.startDiagnosticsReport([self](std::string report) {
        if (self) self->copyReport(report);
    });
}

void ExportTrustPane::copyReport(const std::string& report) {
    // Copying is optional. With no copyText handler the report isn't copied, but the note is still
    // recorded.
    if (parts_.copyText) parts_.copyText(report);
    // The note goes through the view store rather than straight onto the label. The store then
    // emits changed, which runs drawNotes, and any pane built on the same store reads the same
    // note.
    parts_.view.update(
        [&report](SettingsViewState& v) { v.diagnosticsNote = qevkit::ExportTrustTab::diagnosticsNote(report); });
}

void ExportTrustPane::drawNotes() {
    // Casts back to KitText because both note labels come from Blocks::text. An absent note clears
    // the text and hides the line, so it takes no layout space.
    const auto show = [](QWidget* line, const std::optional<std::string>& text) {
        static_cast<qevkitui::KitText*>(line)->setText(text ? qtext(*text) : QString());
        line->setVisible(text.has_value());
    };
    show(diagnosticsNote_, parts_.view.state().diagnosticsNote);
    show(exportNote_, parts_.state.exports().lastExportNote());
}

}  // namespace vantorel
