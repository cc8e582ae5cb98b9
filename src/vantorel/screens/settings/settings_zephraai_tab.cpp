/*
 * Builds the settings page that holds the ZephraAI engine form and connects it to live form
 * services. The page's process runner may start only the desktop opener chosen by zephraaiOpener.
 * The form's background jobs go to the app's worker pool. Their answers are posted back to the GUI
 * thread and are dropped once the page has been deleted. The form reads the configuration through
 * a callback on each request, so it sees edits made elsewhere in the settings window.
 */
#include <filesystem>

#include <QPointer>
#include <QVBoxLayout>

#include "ivukit-ui/engineform/form/zephra_ai_engine_form.h"
#include "ivuoutbound/providers/browser/zephra_ai_web_browser.h"
#include "ivuoutbound/providers/formservices/zephra_ai_live_form_services.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/review/config/qev_config_store.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/settings/settings_key_vault.h"
#include "vantorel/screens/settings/settings_tabs.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/configuration/configuration_state.h"

namespace vantorel {

namespace {

// The desktop's opener for provider pages and the browser sign-in: the one
// program this runner may start.
std::string zephraaiOpener() {
    // Checks the usual install places in order and returns the first one that exists. If none
    // exists, it falls back to the first path, so the runner's allow list still names one program.
    for (const char* candidate : {"/usr/bin/xdg-open", "/usr/local/bin/xdg-open", "/bin/xdg-open"})
        if (std::filesystem::exists(candidate)) return candidate;
    return "/usr/bin/xdg-open";
}

}  // namespace

QWidget* makeSettingsZephraAITab(SettingsTabParts parts) {
    AppState& state = parts.context.state;
    const HubContext& context = state.context();
    auto* page = new QWidget;
    page->setObjectName("settings-zephraai");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);

    const std::string opener = zephraaiOpener();
    auto runner = std::make_shared<qevkit::ProcessRunner>(
        qevkit::ProcessRunner::AllowList{.home = context.paths.home, .programs = {opener}});
    // The QPointer turns null when the page is deleted, and the main-thread hop below relies on
    // that to skip answers for a page that is gone.
    QPointer<QWidget> receiver(page);
    ivuoutbound::ZephraAILiveFormInputs in{.vault = settingsKeyVault(context), .starter = runner, .opener = opener};
    WorkerPool* pool = &state.workers();
    // The pool is captured by raw pointer, so the AppState that owns it must outlive the form's
    // services and any job still queued.
    in.work = [pool](std::function<void()> job) { pool->post(std::move(job)); };
    // A job's answer comes back on the GUI thread, and only while the tab lives.
    in.main = [receiver](std::function<void()> job) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver, job = std::move(job)] {
                if (receiver) job();
            },
            Qt::QueuedConnection);
    };
    // Captures the AppState by reference, so it must outlive the form. Each call returns the
    // configuration as it is at that moment, not as it was when the page was built.
    in.config = [&state] { return state.configuration().qevConfig(); };
    in.donePage = ivuoutbound::ZephraAIWebBrowser::donePageText();
    in.stateWords = parts.context.hosted.engineStateWords;

    auto* form = new ivukitui::ZephraAIEngineForm(
        ivukit::IvuFormPalette::standard(),
        qevkit::SharedSettings::inSupportFolder(context.paths.supportFolder, context.clock),
        ivuoutbound::ZephraAILiveFormServices::make(std::move(in)), qevkit::QevConfigStore::writer());
    column->addWidget(form);
    return page;
}

}  // namespace vantorel
