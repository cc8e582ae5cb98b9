// Every writer of the settings window's tabs, run in turn over one
// shared-settings.json with every field set to a value that is no default
// and members this build does not know: each leaves every member it does
// not own byte for byte as it found it. A writer whose save runs on the
// worker pool is held there while another tab saves every review field,
// as a long save over many repositories is; it must not undo that save.
//
// The profile, notifications, bylaw, IDE, team cloud and export tabs hold
// no writer of the file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>

#include <functional>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "ivukit/assistantsettings/length/ivu_length_model.h"
#include "ivukit/engineform/model/zephra_ai_engine_form_model.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/providers/catalog/zephra_ai_pick_codec.h"
#include "qevkit/review/config/qev_config_service.h"
#include "qevkit/review/config/qev_config_store.h"
#include "qevkit/settings/review/settings_review_words.h"
#include "qevkit/shared/settings/shared_settings.h"
#include "support/engineform_recording_services.h"
#include "support/hub/hub_test_support.h"
#include "support/test_env.h"
#include "vantorel/screens/settings/general_settings_tab.h"
#include "vantorel/screens/settings/settings_review_saves.h"
#include "vantorel/screens/settings/settings_window.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/settings/settings_tab_request.h"

namespace sharedwriters {

using json = nlohmann::json;
using qevkit::ZephraAIPick;
using qevkit::ZephraAIProvider;

// Every helper, the Rig and the test reach the same shared-settings file through this path in the
// test environment's support folder, so what a writer saves and what the checks read are one file.
std::string settingsPath() {
    return qevkit::SharedSettings::inSupportFolder(testsupport::TestEnv::current().paths.supportFolder).path();
}

// Parses the file from disk on each call, so each snapshot shows what the writers actually left
// there and not anything held in memory.
json fileObject() { return json::parse(testsupport::readFile(settingsPath())); }

// Every field set, none at its default, and members of a later build at the
// top, in "review" and in "ivu".
json everyFieldSet() {
    // No field holds its default, so a writer that rebuilt a section from defaults would change a
    // leaf and be caught. The picks are built through the codec, so they sit in the file in the
    // same form a writer would save them.
    return {
        {"version", 1},
        {"writtenBy", "qev"},
        {"updatedAt", "2026-01-02T03:04:05Z"},
        {"laterTool", {{"kept", true}}},
        {"review",
         {{"heartbeatSeconds", 45},
          {"desktopNotifications", false},
          {"notifyMinSeverity", "LOW"},
          {"notifyIncludeClean", false},
          {"sessionInjectEnabled", false},
          {"autoPushHighToAlerts", false},
          {"notifyDomains",
           {{"code", false},
            {"docs", false},
            {"ci-cd", false},
            {"api", false},
            {"db", false},
            {"security", false},
            {"infra", false},
            {"ux", true}}},
          {"modelLastWork", "deepseek/deepseek-v4-pro"},
          {"modelLastCommit", "deepseek/deepseek-v4-pro"},
          {"modelLastWave", "deepseek/deepseek-v4-flash"},
          {"laterKnob", 7}}},
        {"zephraai",
         {{"reviews", qevkit::ZephraAIPickCodec::encode(ZephraAIPick::makeProvider(ZephraAIProvider::openrouter))},
          {"ivu", qevkit::ZephraAIPickCodec::encode(ZephraAIPick::makeProvider(ZephraAIProvider::groq, "llama-4"))}}},
        {"ivu", {{"responseLength", "long"}, {"name", "Nova"}, {"namePronunciation", "NO-vah"}, {"laterVoice", "x"}}},
    };
}

// Every leaf of the object by its JSON pointer, with its exact text; the
// stamps every write renews are left out.
std::map<std::string, std::string> leaves(const json& object) {
    // Keyed by JSON pointer, e.g. "/review/notifyDomains/ux", so one leaf changing or vanishing is
    // reported on its own.
    std::map<std::string, std::string> out;
    const json flat = object.flatten();
    // dump() keeps the exact JSON text, so 45 and "45", or false and "false", count as different
    // values.
    for (const auto& [pointer, value] : flat.items()) out[pointer] = value.dump();
    // These three are rewritten on every save whatever its content, so comparing them would fail
    // every writer.
    for (const char* stamp : {"/version", "/writtenBy", "/updatedAt"}) out.erase(stamp);
    return out;
}

// A pointer is owned when it equals a prefix or lies below it. The "/" keeps a prefix from
// claiming a sibling that shares its start: with owns {"/ivu/name"}, "/ivu/name" is owned but
// "/ivu/namePronunciation" is not, because it does not start with "/ivu/name/". With an empty set,
// nothing is owned and every leaf must stay.
bool owned(const std::string& pointer, const std::set<std::string>& owns) {
    for (const auto& prefix : owns)
        if (pointer == prefix || pointer.starts_with(prefix + "/")) return true;
    return false;
}

// What another tab saves meanwhile, as the delivery column does: every
// shared review field to a new value, the configuration assigned and saved.
void anotherTabSavesEveryReviewField(vantorel::AppState& state) {
    // Each field moves off its current value, so a writer holding a stale copy of the file would
    // visibly put old values back. For example, heartbeat 45 becomes 50 and severity "LOW" becomes
    // "HIGH".
    qevkit::QevConfig c = state.configuration().qevConfig();
    c.heartbeatSeconds += 5;
    c.desktopNotifications = !c.desktopNotifications;
    c.notifyMinSeverity = c.notifyMinSeverity == "HIGH" ? "MED" : "HIGH";
    // For the optional fields, unset counts as true, so an unset value ends up false.
    c.notifyIncludeClean = !c.notifyIncludeClean.value_or(true);
    c.sessionInjectEnabled = !c.sessionInjectEnabled;
    c.autoPushHighToAlerts = !c.autoPushHighToAlerts;
    // Walks the config's table of member pointers for the shared domains, so every domain flag is
    // flipped without naming each one here.
    for (const auto& domain : qevkit::QevConfig::sharedDomainKeyPaths)
        c.*domain.field = !(c.*domain.field).value_or(true);
    for (std::string* model : {&c.modelLastWork, &c.modelLastCommit, &c.modelLastWave})
        *model = *model == "deepseek/deepseek-v4-pro" ? "deepseek/deepseek-v4-flash" : "deepseek/deepseek-v4-pro";
    // Assigned to the in-memory configuration and also saved through the service, so the state and
    // the file both carry the new values before the writer under test runs.
    state.configuration().setQevConfig(c);
    state.context().qevConfigService.saveConfig(c);
}

// Holds the hub's one worker thread until opened: what a writer hands to the
// pool waits behind it.
class PoolGate {
public:
    // The test builds the hub with one worker thread. This task takes that thread and blocks on
    // the shared future, so any work queued after it cannot start until open() is called.
    explicit PoolGate(vantorel::AppState& state) {
        state.workers().run(
            &receiver_,
            [opened = opened_] {
                opened.wait();
                return 0;
            },
            [](int) {});
    }
    // Opening on destruction frees the worker even when an assertion leaves the scope early;
    // otherwise the pool would stay blocked for the rest of the test.
    ~PoolGate() { open(); }
    void open() {
        // isOpen_ stops a second set_value on the promise, which std::promise rejects by throwing
        // std::future_error.
        if (!isOpen_) open_.set_value();
        isOpen_ = true;
    }

private:
    // The object the pool's result callback is delivered to; the result itself is ignored.
    QObject receiver_;
    std::promise<void> open_;
    // Declared after open_, so the promise is built first; get_future is called only this once,
    // and share() lets the task and the gate both hold it.
    std::shared_future<void> opened_ = open_.get_future().share();
    bool isOpen_ = false;
};

// The hub, the state it made, the window under test, and chosen, which is the folder the window's
// chooseFolder hook returns.
struct Rig {
    hubtest::Hub hub;
    vantorel::AppState* state = nullptr;
    std::unique_ptr<vantorel::SettingsWindow> window;
    std::optional<std::string> chosen;

    vantorel::SettingsReviewSaves* saves() {
        // Can be null, which is why the finished checks test it before use.
        return window->view().findChild<vantorel::SettingsReviewSaves*>("settings-review-saves");
    }
    template <class T>
    T* named(const std::string& name) {
        T* found = nullptr;
        // Polls until the named child exists and returns it. If the wait gives up, found stays
        // null.
        hubtest::waitUntil([&] { return (found = window->findChild<T*>(QString::fromStdString(name))) != nullptr; });
        return found;
    }
    std::shared_ptr<const qevkit::SharedSettings> shared() const {
        // A new SharedSettings over the path on each call, so each writer starts from the file as
        // the previous steps left it.
        return std::make_shared<const qevkit::SharedSettings>(settingsPath());
    }
};

struct Writer {
    std::string name;
    // Empty means the writer must leave every leaf as it was.
    std::set<std::string> owns;  // JSON pointers of the members it may change
    // A save that runs on the pool: started before another tab saves, it
    // waits on the pool until after.
    std::function<void(Rig&)> startOnPool;
    // A save on the GUI thread, made after another tab saved.
    std::function<void(Rig&)> save;
    // Until the writer has finished.
    std::function<bool(Rig&)> finished = [](Rig&) { return true; };
};

std::unique_ptr<ivukit::ZephraAIEngineFormModel> engineForm(Rig& r, testsupport::RecordingFormServices& recorder) {
    // Built over the file as it is now, with the store's writer and the state's clock;
    // reload(false) loads the current picks before a choice is made.
    auto form = std::make_unique<ivukit::ZephraAIEngineFormModel>(
        *r.shared(), recorder.make(), qevkit::QevConfigStore::writer(), r.state->context().clock);
    form->reload(false);
    return form;
}

std::vector<Writer> writers(const std::string& beta) {
    return {
        {.name = "review: Add folder",
         .save =
             [beta](Rig& r) {
                 // The chooseFolder hook returns this path, so the click adds beta as a watched
                 // folder; this writer owns no member of the file.
                 r.chosen = beta;
                 r.named<QAbstractButton>("settings-add-root-folder")->click();
             }},
        {.name = "review: After a wave",
         .owns = {"/review/modelLastWave"},
         .save =
             [](Rig& r) {
                 auto* picker = r.named<QComboBox>("settings-review-depth-last-wave");
                 const auto now = qevkit::SettingsEngine::row(r.state->configuration().qevConfig(),
                                                              qevkit::SettingsEngineScope::lastWave);
                 // Picks the tier the scope is not on now (index 1 when it is fast, otherwise 0),
                 // so the save always changes the stored model.
                 const int index = now == qevkit::SettingsEngineTier::fast ? 1 : 0;
                 picker->setCurrentIndex(index);
                 // setCurrentIndex alone does not emit activated in Qt, and the tab saves on
                 // activated, so the signal is emitted by hand.
                 emit picker->activated(index);
             },
         .finished = [](Rig& r) { return r.saves() && r.saves()->engineNote().has_value(); }},
        {.name = "review: Save to each repo",
         .startOnPool = [](Rig& r) { r.named<QAbstractButton>("settings-delivery-save")->click(); },
         .finished =
             [](Rig& r) { return r.window->view().state().deliveryNote || r.window->view().state().deliveryError; }},
        {.name = "review: Independent review",
         .startOnPool =
             [](Rig& r) {
                 auto* box = r.named<QCheckBox>("settings-review-enabled");
                 // Flipping from the current state always produces a change, and so a save.
                 box->setChecked(!box->isChecked());
             },
         .finished = [](Rig& r) { return r.saves() && !r.saves()->saving(); }},
        {.name = "general: reader language",
         .startOnPool =
             [](Rig& r) {
                 // The property is reset before each run so the finished check sees this run's
                 // callback and not an earlier one.
                 r.window->setProperty("readerRewritten", false);
                 vantorel::rewriteReaderLanguage(
                     *r.state, r.window.get(),
                     [w = r.window.get()](std::optional<std::string>) { w->setProperty("readerRewritten", true); });
             },
         .finished = [](Rig& r) { return r.window->property("readerRewritten").toBool(); }},
        {.name = "AI engine: the assistant's provider",
         .owns = {"/zephraai/ivu"},
         .save =
             [](Rig& r) {
                 testsupport::RecordingFormServices recorder;
                 // The file holds another provider for this slot, so this choice is a real change.
                 engineForm(r, recorder)->chooseProvider(ivukit::ZephraAIFormSlot::ivu, ZephraAIProvider::openrouter);
             }},
        {.name = "AI engine: the reviews' consent",
         .owns = {"/zephraai/reviews"},
         .save =
             [](Rig& r) {
                 testsupport::RecordingFormServices recorder;
                 engineForm(r, recorder)
                     ->setConsent(ivukit::ZephraAIFormSlot::reviews,
                                  {"alpha", testsupport::TestEnv::current().root, std::nullopt}, true);
             }},
        {.name = "assistant: answer length",
         .owns = {"/ivu/responseLength"},
         .save =
             [](Rig& r) {
                 ivukit::IvuLengthModel length(r.shared(), qevkit::QevConfigStore::writer());
                 // The file holds "long", so setting short is a real change.
                 length.set(qevkit::IvuResponseLength::short_);
             }},
        {.name = "assistant: name",
         .owns = {"/ivu/name", "/ivu/namePronunciation"},
         .save =
             [](Rig& r) {
                 // Both name and pronunciation differ from the seeded "Nova" and "NO-vah".
                 EXPECT_TRUE(r.shared()->setIvuName("Orla", std::string("OR-la"), qevkit::QevConfigStore::writer()));
             }},
    };
}

TEST(SettingsSharedWriters, EachTabsWriterLeavesEveryFieldItDoesNotOwnAsItWas) {
    // Clears any tab request a previous test left pending, so the window opens on its default tab.
    vantorel::SettingsTabRequest::shared().takePending();
    Rig r;
    const std::string alpha = hubtest::makeRoot("alpha");
    const std::string beta = hubtest::makeRoot("beta");
    // Seeded before the config service adopts the file, so the hub starts from these values.
    testsupport::writeFile(settingsPath(), everyFieldSet().dump(2));
    r.hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {alpha}; });
    r.hub.configService->adoptSharedSettings(qevkit::SharedSettings(settingsPath()), "vantorel-test", false);
    r.state = &r.hub.make([](vantorel::HubContext& context) {
        // One worker thread is what lets PoolGate hold back everything a writer sends to the pool.
        context.workerThreads = 1;
        // Secrets go to an in-memory keychain and not to the system keyring.
        context.keychain = std::make_shared<qevkit::InMemoryKeychain>();
    });
    vantorel::SettingsContext context{*r.state, {}, {}};
    context.platform.chooseFolder = [&r](QWidget*, const QString&, const QString&) { return r.chosen; };
    context.platform.copyText = [](const QString&) {};
    r.window = std::make_unique<vantorel::SettingsWindow>(context);
    r.window->show();
    // The window's start-up work is done before the first writer runs, so it cannot change the
    // file during a check.
    ASSERT_TRUE(hubtest::waitUntil([&] { return r.window->view().state().operatorKeyResolved.has_value(); }));

    // Writers run in turn over the same file, so each one also has to keep whatever the writers
    // before it saved.
    for (const Writer& writer : writers(beta)) {
        SCOPED_TRACE(writer.name);
        {
            PoolGate gate(*r.state);
            if (writer.startOnPool) writer.startOnPool(r);
            // Runs while any pool save is still held, so a save that read the file earlier and
            // writes it back afterwards would undo these values.
            anotherTabSavesEveryReviewField(*r.state);
            // Taken after the other tab's save, so only the writer's own changes show up as
            // differences.
            const auto before = leaves(fileObject());
            if (writer.save) writer.save(r);
            gate.open();
            ASSERT_TRUE(hubtest::waitUntil([&] { return writer.finished(r); }));
            // Once the pool is drained, processEvents delivers the results it posted back to the
            // GUI thread, so any save made in those callbacks lands before the file is read.
            r.state->workers().waitForDone();
            QCoreApplication::processEvents();
            const auto after = leaves(fileObject());
            // Every leaf the writer does not own must still be there with the same text.
            for (const auto& [pointer, text] : before) {
                if (owned(pointer, writer.owns)) continue;
                const auto found = after.find(pointer);
                EXPECT_TRUE(found != after.end() && found->second == text)
                    << pointer << " was " << text << ", now " << (found == after.end() ? "gone" : found->second);
            }
            // A new leaf is allowed only under a member the writer owns.
            for (const auto& [pointer, text] : after)
                EXPECT_TRUE(before.contains(pointer) || owned(pointer, writer.owns)) << pointer << " added";
        }
    }
    // After all the writers, the members this build does not know are still in the file.
    EXPECT_EQ(fileObject()["laterTool"], json({{"kept", true}}));
    EXPECT_EQ(fileObject()["review"]["laterKnob"], 7);
}

}  // namespace sharedwriters
