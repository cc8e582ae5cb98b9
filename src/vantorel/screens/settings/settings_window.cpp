/*
 * The settings window: a header with the tab row over a scroll area that holds the lead text and
 * the current tab's page. A tab chosen from the row, from `SettingsTabRequest`, or pending when
 * the window appears rebuilds the page through `makeSettingsTabContent`. Each appearance starts
 * work on the worker pool, an operator-key check and root suggestions, whose results go into the
 * shared `SettingsViewStore`. The counters `appearance_` and `keyChecks_` let a late result drop
 * itself. The window also follows language, review-config and tool-path changes.
 */
#include "vantorel/screens/settings/settings_window.h"

#include <QApplication>
#include <QHideEvent>
#include <QKeySequence>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/panes/settings_panes.h"
#include "qevkit/review/workerenv/operator_env.h"
#include "qevkit/settings/catalog/settings_suggested_roots.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/settings/settings_key_vault.h"
#include "vantorel/screens/settings/settings_tab_row.h"
#include "vantorel/screens/settings/settings_tabs.h"
#include "vantorel/services/history/session_history_service.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/harness/harness_state.h"
#include "vantorel/state/settings/settings_tab_request.h"
#include "vantorel/state/surfaces/surfaces_state.h"

namespace vantorel {

using qevkit::Theme;

namespace {

// The header: the tab row centred on the raised panel, a line below.
class SettingsHeader : public QWidget {
public:
    explicit SettingsHeader(QWidget* row) {
        setObjectName("settings-header");
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(28, 8, 28, 8);
        line->setSpacing(12);
        line->addStretch(1);
        line->addWidget(row);
        line->addStretch(1);
    }

protected:
    // The last pixel row is painted in the border colour as the line under the header.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), qevkitui::tokenColor(Theme::vantorPanelElevated));
        painter.fillRect(QRect(0, height() - 1, width(), 1), qevkitui::tokenColor(Theme::vantorBorder));
    }
};

// The context's lookup wins when set. Otherwise the process environment is read, and an unset
// variable gives `nullopt`.
qevkit::QevService::EnvLookup settingsEnvironment(const AppState& state) {
    if (state.context().environment) return state.context().environment;
    return [](const std::string& name) -> std::optional<std::string> {
        if (const char* value = std::getenv(name.c_str())) return std::string(value);
        return std::nullopt;
    };
}

}  // namespace

SettingsWindow::SettingsWindow(SettingsContext context, qevkit::SettingsTab tab, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), tab_(tab), view_(std::make_unique<SettingsViewStore>()) {
    setObjectName("settings-window");
    // The Window flag makes this a top-level window even when it has a parent.
    setWindowFlag(Qt::Window);
    setWindowModality(Qt::NonModal);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kMinimumWidth, kMinimumHeight);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    tabRow_ = new SettingsTabRow(tab_);
    outer->addWidget(new SettingsHeader(tabRow_));
    connect(tabRow_, &SettingsTabRow::tabClicked, this, &SettingsWindow::selectTab);

    scroll_ = new QScrollArea;
    scroll_->setObjectName("settings-scroll");
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    page->setObjectName("settings-page");
    page->setAutoFillBackground(false);
    // Layout order matters: index 0 is the lead, 1 the 16-point space and 2 the closing stretch.
    // `showContent` inserts each page at index 2.
    body_ = new QVBoxLayout(page);
    body_->setContentsMargins(28, 20, 28, 20);
    body_->setSpacing(0);
    lead_ = new qevkitui::KitText;
    lead_->setObjectName("settings-lead");
    lead_->setFont(qevkitui::kitFont(Theme::bodyDesktop));
    lead_->setColor(Theme::vantorMuted);
    lead_->setMaxLines(0);
    body_->addWidget(lead_);
    body_->addSpacing(16);
    body_->addStretch(1);
    scroll_->setWidget(page);
    // Neither the page nor the viewport fills a background, so the panel colour from `paintEvent`
    // shows through.
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_, 1);

    // A secondary window closes as desktop windows do: Escape or Ctrl+W.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, this);
        // With a window-wide shortcut context, Escape and Ctrl+W work whichever child holds focus.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
    // While the window lives it follows every request; it takes the pending
    // one only when it appears.
    connect(&SettingsTabRequest::shared(), &SettingsTabRequest::selectTab, this, [this](const QVariant& object) {
        // A request whose object is not a tab gives no value and is ignored.
        if (const auto tab = SettingsTabRequest::tabOf(object)) selectTab(*tab);
    });
    watchConfiguration();
    // Titles and leads follow the language, the tone and the assistant's
    // name; the listener may be told on another thread.
    QPointer<SettingsWindow> self(this);
    // The call is queued on `qApp` so the update runs on the GUI thread. `self` becomes null if
    // the window is destroyed before the queued call runs, because removing the listener in the
    // destructor cannot recall calls already posted.
    l10nListener_ = qevkit::L10n::shared().addListener([self](qevkit::L10n::Property) {
        QMetaObject::invokeMethod(
            qApp,
            [self] {
                if (!self) return;
                self->tabRow_->retitle();
                self->setWindowTitle(
                    QString::fromStdString(qevkit::SettingsTabs::title(self->tab_, qevkit::L10n::shared())));
                self->lead_->setText(
                    QString::fromStdString(qevkit::SettingsTabs::lead(self->tab_, qevkit::L10n::shared())));
            },
            Qt::QueuedConnection);
    });
    // The suggestions follow the watch roots while the window is shown.
    connect(&context_.state.configuration(), &ConfigurationState::qevConfigChanged, this, [this] {
        // `suggestedFor_` holds the roots of the last discovery. A change that leaves the roots as
        // they were, or one made while hidden, starts nothing.
        if (shown_ && context_.state.configuration().qevConfig().watchRoots != suggestedFor_) discoverSuggestions();
    });
    showContent();
}

SettingsWindow::~SettingsWindow() { qevkit::L10n::shared().removeListener(l10nListener_); }

// The row is updated even for the same tab, because a click on the selected button unchecked it. A
// repeated tab returns before the page is rebuilt or `tabChanged` is emitted.
void SettingsWindow::selectTab(qevkit::SettingsTab tab) {
    const bool changed = tab != tab_;
    tab_ = tab;
    tabRow_->setSelection(tab);
    if (!changed) return;
    showContent();
    // A key saved in the engine tab meanwhile shows when the review tab does.
    if (tab == qevkit::SettingsTab::review && shown_) checkOperatorKey();
    emit tabChanged(tab);
}

void SettingsWindow::showContent() {
    setWindowTitle(QString::fromStdString(qevkit::SettingsTabs::title(tab_, qevkit::L10n::shared())));
    lead_->setText(QString::fromStdString(qevkit::SettingsTabs::lead(tab_, qevkit::L10n::shared())));
    // The old page leaves the layout and is hidden at once, but is deleted only later, so a
    // control on it whose handler led here is not destroyed mid-call.
    if (content_) {
        body_->removeWidget(content_);
        content_->deleteLater();
        content_->hide();
    }
    content_ = makeSettingsTabContent(tab_, {context_, *view_});
    // The page is tagged with its tab's raw name in the "settingsTab" property.
    content_->setProperty("settingsTab", QString::fromUtf8(qevkit::SettingsTabs::raw(tab_).data()));
    // After the lead and its space, before the closing stretch.
    body_->insertWidget(2, content_);
}

void SettingsWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), qevkitui::tokenColor(Theme::vantorPanel));
}

void SettingsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // `shown_` makes `onAppear` run once per appearance rather than on every show event.
    if (shown_) return;
    shown_ = true;
    onAppear();
}

void SettingsWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide, such as one caused by the window system, keeps `shown_` and
    // `appearance_`, so work already started still delivers.
    if (event->spontaneous()) return;
    shown_ = false;
    ++appearance_;  // what the last appearance started is dropped
}

void SettingsWindow::onAppear() {
    AppState& state = context_.state;
    // Raising the counter here drops any result still pending from an earlier appearance.
    ++appearance_;
    // Self-tracking is checked only while no status is known yet.
    if (!state.surfaces().selfTrackStatus()) state.checkSelfTracking();
    // Taking the pending request also clears it. If it selects the review tab, `selectTab` starts
    // a key check and the one just below starts another; the first result is then dropped because
    // `keyChecks_` moved on.
    if (const auto pending = SettingsTabRequest::shared().takePending()) selectTab(*pending);

    // The harness inventory is refreshed only if it was never captured.
    if (!state.harness().harnessInventory().wasCaptured()) state.refreshHarnessInventoryOnPool();
    if (context_.buildFreshness)
        view_->update([&](SettingsViewState& v) { v.buildFreshness = context_.buildFreshness(); });
    checkOperatorKey();
    discoverSuggestions();
}

void SettingsWindow::checkOperatorKey() {
    AppState& state = context_.state;
    // Both counters are captured now and compared when the result arrives. The result lands only
    // if the window has not been hidden or reopened and no newer check has started.
    const int appearance = appearance_;
    const std::uint64_t check = ++keyChecks_;
    struct Found {
        bool inKeyFiles = false;
        bool inKeyring = false;
    };
    const qevkit::QevService::OperatorEnvPlaces places{state.context().paths.home, state.context().paths.supportFolder};
    // The key files of the review worker first; without a key there, the
    // AI engines' key as the engine tab reads it, so a key saved there is
    // not called missing.
    state.workers().run(
        this,
        [places, environment = settingsEnvironment(state), vault = settingsKeyVault(state.context())] {
            Found found;
            found.inKeyFiles = qevkit::operatorKeyFound(
                qevkit::QevService::loadOperatorEnvForWorker(std::nullopt, places, environment));
            // The keyring is asked only when the key files have no key, so `inKeyring` is false
            // whenever `inKeyFiles` is true.
            if (!found.inKeyFiles)
                found.inKeyring =
                    vault.status(qevkit::ZephraAIProvider::openrouter).kind == qevkit::ZephraAIKeyStatus::Kind::saved;
            return found;
        },
        [this, appearance, check](Found found) {
            if (appearance != appearance_ || check != keyChecks_) return;
            view_->update([found](SettingsViewState& v) {
                v.operatorKeyResolved = found.inKeyFiles;
                v.operatorKeyInKeyring = found.inKeyring;
            });
        });
}

void SettingsWindow::discoverSuggestions() {
    AppState& state = context_.state;
    const int appearance = appearance_;
    const std::string home = state.context().paths.home;
    // The roots are copied, and `suggestedFor_` is set before the work starts, so a config change
    // arriving meanwhile is compared against these roots.
    const std::vector<std::string> roots = state.configuration().qevConfig().watchRoots;
    suggestedFor_ = roots;
    state.workers().run(
        this,
        [home, roots] {
            return qevkit::SettingsSuggestedRoots::from(
                qevkit::ProjectDiscovery::live().discoverWithReport(home, roots));
        },
        [this, appearance, roots](std::vector<std::string> suggested) {
            // A newer list of roots has its own discovery under way.
            if (appearance != appearance_ || roots != suggestedFor_) return;
            // The result replaces the suggestions in the view store; it runs only when the roots
            // it was computed for are still the latest ones.
            view_->update([&](SettingsViewState& v) { v.suggestedRoots = std::move(suggested); });
        });
}

void SettingsWindow::watchConfiguration() {
    // A change of either tool path re-runs the environment check once;
    // the values present when the window opens call nothing.
    nodeOverride_ = context_.state.config().nodeOverride();
    kestruneOverride_ = context_.state.config().kestruneOverride();
    connect(&context_.state.configuration(), &ConfigurationState::configChanged, this, [this] {
        const auto& config = context_.state.config();
        // A config change that leaves both tool paths as they were does nothing.
        if (config.nodeOverride() == nodeOverride_ && config.kestruneOverride() == kestruneOverride_) return;
        nodeOverride_ = config.nodeOverride();
        kestruneOverride_ = config.kestruneOverride();
        // The baseline moves even while the window is hidden, so a change made then does not
        // trigger a check when the window shows later.
        if (isVisible()) context_.state.historyService().checkEnvironment();
    });
}

}  // namespace vantorel
