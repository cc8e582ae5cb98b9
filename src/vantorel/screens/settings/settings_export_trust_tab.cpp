/*
 * Builds the export and trust tab: an ExportTrustPane over the app state, the view store and the
 * hosted signal views, set in a leading column 640 points wide.
 */
#include "qevkit-ui/kit/kit_text.h"
#include "vantorel/screens/settings/export_trust_pane.h"
#include "vantorel/screens/settings/settings_tabs.h"
#include "vantorel/screens/settings/tab_blocks.h"

namespace vantorel {

QWidget* makeSettingsExportTrustTab(SettingsTabParts parts) {
    return SettingsBlocks::leadingColumn(
        new ExportTrustPane({parts.context.state, parts.view, parts.context.hosted.signalViews,
                             [copy = parts.context.platform.copyText](const std::string& text) {
                                 // The platform's copy door may be empty; copying then does
                                 // nothing instead of calling an empty function.
                                 if (copy) copy(QString::fromStdString(text));
                             }}),
        640);
}

}  // namespace vantorel
