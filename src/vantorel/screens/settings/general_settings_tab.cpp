/*
 * Assembles the general settings tab into one column and supplies the language rewrite that the
 * first sections call after a language change. makeGeneralTab connects GeneralSettingsSections to
 * rewriteReaderLanguage through a lambda holding the hub and the tab, then stacks the host's cards
 * and the GeneralCards sections below. rewriteReaderLanguage builds a save request on the calling
 * thread, runs the save as a worker job, and reports the outcome through done.
 */
#include "vantorel/screens/settings/general_settings_tab.h"

#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/config/qev_config_service.h"
#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/settingssave/review_settings_save.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/settings/general_settings_sections.h"
#include "vantorel/screens/settings/tab_blocks.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/configuration/configuration_state.h"

namespace vantorel {

// The configuration and the active locale are read before the job is queued. The language saved is
// therefore the one active when the call was made, even if it changes while the job waits.
void rewriteReaderLanguage(AppState& state, QObject* receiver, std::function<void(std::optional<std::string>)> done) {
    qevkit::ReviewSettingsSaveRequest request;
    request.config = state.configuration().qevConfig();
    // Routing and the kill switch stay as each repository has them.
    request.pane = qevkit::ReviewSettingsPane::heartbeat;
    request.readerLanguage = qevkit::L10n::shared().activeLocale();
    qevkit::QevConfigService* service = &state.context().qevConfigService;
    // The copy is stored when the repositories are written: only its own
    // edits, over what other writers saved meanwhile.
    qevkit::QevConfig from = service->savedConfig();
    // The first lambda is the job run on the worker pool. The second receives its outcome, with
    // receiver as the context object; makeGeneralTab passes the tab as receiver.
    state.workers().run(
        receiver,
        [request = std::move(request), clock = state.context().clock, service, from = std::move(from)]() mutable {
            // The reader table is looked up inside the job, from the configured tool root, so that
            // work stays off the calling thread.
            request.readerTable = qevkit::QevReaderLexiconCache::shared().installed(request.config.toolRoot);
            return qevkit::saveReviewSettings(
                request,
                {*clock, [service, from](const qevkit::QevConfig& c) { service->saveConfigEdit(from, c); }, {}});
        },
        [done = std::move(done)](const qevkit::ReviewSettingsSaveOutcome& outcome) {
            // Success maps to an empty optional, which clears the caller's warning. Any failure
            // passes its description on as the text to show.
            done(outcome.succeeded() ? std::nullopt : std::optional<std::string>(outcome.errorDescription()));
        });
}

QWidget* makeGeneralTab(GeneralTabParts parts) {
    auto* tab = new QWidget;
    tab->setObjectName("settings-general-column");
    QVBoxLayout* column = SettingsBlocks::column(tab, 16);
    AppState* state = &parts.state;
    // The initializer follows the field order of GeneralSettingsSections::Parts: configuration,
    // language, catalog directory, login, rewrite hook, update card. The hook hands the tab to the
    // rewrite as receiver for the reply.
    auto* sections = new GeneralSettingsSections({state->configuration(), std::move(parts.language),
                                                  std::move(parts.catalogDirectory), std::move(parts.login),
                                                  [state, tab](std::function<void(std::optional<std::string>)> done) {
                                                      rewriteReaderLanguage(*state, tab, std::move(done));
                                                  },
                                                  parts.updateCard});
    column->addWidget(sections);
    if (parts.vaultCard) column->addWidget(parts.vaultCard);
    column->addWidget(GeneralCards::toolPaths(*state));
    column->addWidget(GeneralCards::liveWatch({*state, std::move(parts.copyLatestHandoff), std::move(parts.reveal)}));
    column->addWidget(GeneralCards::selfTrack(*state, parts.view));
    column->addWidget(GeneralCards::keyboardMap());
    column->addWidget(GeneralCards::versionFooter(std::move(parts.footer), parts.view));
    // The caller gets the widget that leadingColumn wraps tab in, not tab itself.
    return SettingsBlocks::leadingColumn(tab, 640);
}

}  // namespace vantorel
