// The engine form's state and rules over a real shared settings file and
// a services value with recorded answers.
#include <gtest/gtest.h>

#include <filesystem>

#include "ivukit/engineform/model/zephra_ai_engine_form_model.h"
#include "qevkit/review/seats/honest_state.h"
#include "support/engineform_recording_services.h"
#include "support/test_env.h"

namespace {

using ivukit::ZephraAIEngineFormModel;
using ivukit::ZephraAIExtraServer;
using ivukit::ZephraAIFormProject;
using ivukit::ZephraAIFormSlot;
using qevkit::ZephraAILocalApp;
using qevkit::ZephraAILocalServer;
using qevkit::ZephraAILoopback;
using qevkit::ZephraAIPick;
using qevkit::ZephraAIPickState;
using qevkit::ZephraAIProvider;

// Each test works on a real settings file under the test root, read and written through
// SharedSettings with a manual clock, while recorder stands in for keyring, projects and server
// probes.
class EngineFormModelTest : public ::testing::Test {
protected:
    std::string path = testsupport::TestEnv::current().root + "/shared-settings.json";
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    qevkit::SharedSettings shared{path, clock};
    testsupport::RecordingFormServices recorder;

    std::unique_ptr<ZephraAIEngineFormModel> makeForm() {
        auto form = std::make_unique<ZephraAIEngineFormModel>(shared, recorder.make(), "vantorel-test", clock);
        form->reload(true);
        return form;
    }
    // Merges values into the file under the source "fixture" at the clock's time. Because the
    // helper returns void, a failed ASSERT ends only the helper, and the test goes on.
    void store(const qevkit::SharedSettingsValues& values) {
        ASSERT_TRUE(shared.merge(values, "fixture", clock->now()));
    }
    // A missing file reads as empty, so a before-and-after comparison works even when nothing was
    // ever written.
    std::string fileText() const { return std::filesystem::exists(path) ? testsupport::readFile(path) : ""; }
};

TEST_F(EngineFormModelTest, AReloadFillsBothSlotsKeysProjectsAndServers) {
    // reviews is a provider pick with no model, and ivu is a custom local server on 8081 over IPv4
    // with model "m".
    store({.modelLastWork = "qwen3:8b",
           .zephraaiReviews = ZephraAIPick::makeProvider(ZephraAIProvider::openai),
           .zephraaiIvu = ZephraAIPick::makeLocal(ZephraAILocalApp::custom, 8081, ZephraAILoopback::ipv4, "m")});
    recorder.keys[ZephraAIProvider::openai] = qevkit::ZephraAIKeyStatus::saved();
    recorder.projects = {{"alpha", "/w/alpha", "clean"}};
    recorder.servers = {ZephraAILocalServer{.app = ZephraAILocalApp::ollama, .port = 11434}};
    auto form = makeForm();
    const auto& s = form->state();
    EXPECT_EQ(s.reviews, ZephraAIPickState::chosen(ZephraAIPick::makeProvider(ZephraAIProvider::openai)));
    EXPECT_EQ(s.ivu.kind, ZephraAIPickState::Kind::chosen);
    // providerFamily is true for a provider pick and false for a local-server pick.
    EXPECT_TRUE(form->providerFamily(ZephraAIFormSlot::reviews));
    EXPECT_FALSE(form->providerFamily(ZephraAIFormSlot::ivu));
    EXPECT_EQ(form->provider(ZephraAIFormSlot::reviews), ZephraAIProvider::openai);
    // The reviews pick stores no model, so its draft is filled from modelLastWork.
    EXPECT_EQ(s.modelDraft.at("reviews"), "qwen3:8b");  // the last-work model stands in
    EXPECT_EQ(form->keyStatus(ZephraAIProvider::openai), qevkit::ZephraAIKeyStatus::saved());
    EXPECT_EQ(s.projects, recorder.projects);
    ASSERT_TRUE(s.servers);
    EXPECT_EQ(s.servers->size(), 1U);
    // The stored custom server is probed again, once however often the form reloads.
    const std::vector<ZephraAIExtraServer> extra{{ZephraAILocalApp::custom, 8081, ZephraAILoopback::ipv4}};
    // The stored custom server is passed to the probe as an extra server, next to the servers the
    // recorder reports.
    EXPECT_EQ(recorder.detectCalls.back(), extra);
    // A second full reload leaves one extra server, so the stored server is not added twice.
    form->reload(true);
    EXPECT_EQ(form->state().extraServers, extra);
    // With the reviews slot chosen there is no not-chosen line.
    EXPECT_FALSE(form->notChosenLine());
}

// With an empty settings file both slots are not chosen, and the line names the review engines
// that reviews follow instead.
TEST_F(EngineFormModelTest, NothingChosenShowsTheReviewEnginesOfTheConfiguration) {
    auto form = makeForm();
    EXPECT_EQ(form->state().reviews, ZephraAIPickState::notChosen());
    EXPECT_FALSE(form->providerFamily(ZephraAIFormSlot::reviews));
    EXPECT_EQ(form->notChosenLine(),
              "Not chosen here yet — reviews follow the review engine set in Review: ZephraAI "
              "Fast · ZephraAI Fast · ZephraAI Thoughtful.");
}

TEST_F(EngineFormModelTest, AnUnreadableFileDisablesThePicksAndIsNeverWritten) {
    // The text is not JSON, so the form reads the picks as unreadable.
    testsupport::writeFile(path, "{ not json");
    auto form = makeForm();
    EXPECT_TRUE(form->unreadable());
    EXPECT_EQ(form->state().ivu.kind, ZephraAIPickState::Kind::unreadable);
    // Choosing a family, choosing a provider and opening the add-server sheet are all ignored: the
    // sheet stays closed, the file keeps its bytes and no note appears.
    form->chooseFamily(ZephraAIFormSlot::reviews, true);
    form->chooseProvider(ZephraAIFormSlot::ivu, ZephraAIProvider::groq);
    form->openAddServer();
    EXPECT_FALSE(form->state().addingServer);
    EXPECT_EQ(fileText(), "{ not json");
    EXPECT_FALSE(form->state().note);
    // Keys and servers still load.
    EXPECT_TRUE(form->state().servers);
}

// Switching reviews to the provider family writes once and reloads without probing servers again.
TEST_F(EngineFormModelTest, AFamilySwitchWritesOnceAndReloads) {
    auto form = makeForm();
    form->chooseFamily(ZephraAIFormSlot::reviews, true);
    // The provider family starts on openrouter, and "deepseek/deepseek-v4-flash" is written to
    // modelLastWave and shown as the reviews draft.
    EXPECT_EQ(shared.zephraai().reviews,
              ZephraAIPickState::chosen(ZephraAIPick::makeProvider(ZephraAIProvider::openrouter)));
    EXPECT_EQ(shared.load()->modelLastWave, "deepseek/deepseek-v4-flash");
    EXPECT_EQ(form->state().reviews, shared.zephraai().reviews);
    EXPECT_EQ(form->state().modelDraft.at("reviews"), "deepseek/deepseek-v4-flash");
    EXPECT_EQ(recorder.detectCalls.size(), 1U);  // the reload after a write does not probe

    // Switching ivu to the local family writes ollama on 11434 over IPv4 with "gemma4:latest".
    form->chooseFamily(ZephraAIFormSlot::ivu, false);
    EXPECT_EQ(shared.zephraai().ivu, ZephraAIPickState::chosen(ZephraAIPick::makeLocal(
                                         ZephraAILocalApp::ollama, 11434, ZephraAILoopback::ipv4, "gemma4:latest")));
}

TEST_F(EngineFormModelTest, ModelsAreWrittenOnlyWhenTheyArePlainIds) {
    store({.zephraaiIvu = ZephraAIPick::makeProvider(ZephraAIProvider::groq, "llama-4")});
    auto form = makeForm();
    // A URL is not a plain model id, so it is marked invalid and committing it leaves the file
    // unchanged.
    form->setModelDraft(ZephraAIFormSlot::ivu, "https://evil.example/x");
    EXPECT_TRUE(form->modelInvalid(ZephraAIFormSlot::ivu));
    const std::string before = fileText();
    form->commitModel(ZephraAIFormSlot::ivu);
    EXPECT_EQ(fileText(), before);
    // An empty draft is not marked invalid.
    form->setModelDraft(ZephraAIFormSlot::ivu, "");
    EXPECT_FALSE(form->modelInvalid(ZephraAIFormSlot::ivu));
    // An id with a slash counts as plain and is written into the provider pick's model.
    form->setModelDraft(ZephraAIFormSlot::ivu, "qwen/qwen3-32b");
    form->commitModel(ZephraAIFormSlot::ivu);
    EXPECT_EQ(shared.zephraai().ivu.pick->provider()->model, "qwen/qwen3-32b");
    // A reload keeps what the user is typing.
    form->setModelDraft(ZephraAIFormSlot::ivu, "half-typ");
    // A reload with false keeps the drafts the user is typing.
    form->reload(false);
    EXPECT_EQ(form->state().modelDraft.at("ivu"), "half-typ");
    // Another provider drops the typed model and the consent.
    form->chooseProvider(ZephraAIFormSlot::ivu, ZephraAIProvider::cerebras);
    // A new provider clears the typed model and writes a bare pick for cerebras, which has no
    // model and no consent.
    EXPECT_EQ(form->state().modelDraft.at("ivu"), "");
    EXPECT_EQ(shared.zephraai().ivu, ZephraAIPickState::chosen(ZephraAIPick::makeProvider(ZephraAIProvider::cerebras)));
}

TEST_F(EngineFormModelTest, KeySavesAndRemovalsReportTheirFailure) {
    auto form = makeForm();
    recorder.saveError = "the keyring is locked";
    // The key is sent with its spaces as typed. On failure the note gives the reason and the draft
    // is emptied.
    form->setKeyDraft(ZephraAIFormSlot::ivu, "  sk-1 ");
    form->saveKey(ZephraAIFormSlot::ivu, ZephraAIProvider::openai);
    EXPECT_EQ(recorder.savedKeys.back(), std::pair(std::string("  sk-1 "), ZephraAIProvider::openai));
    EXPECT_EQ(form->state().note, "The key was not saved: the keyring is locked");
    EXPECT_EQ(form->state().keyDraft.at("ivu"), "");

    recorder.saveError.clear();
    // Without an immediate answer, the provider stays in keyBusy until the held callback runs.
    recorder.answerAtOnce = false;
    form->setKeyDraft(ZephraAIFormSlot::ivu, "sk-2");
    form->saveKey(ZephraAIFormSlot::ivu, ZephraAIProvider::openai);
    EXPECT_TRUE(form->state().keyBusy.contains(ZephraAIProvider::openai));  // waiting for the keyring
    // The empty answer counts as success: busy ends, no note appears and the status reads saved.
    recorder.pendingKeys.front()({});
    EXPECT_FALSE(form->state().keyBusy.contains(ZephraAIProvider::openai));
    EXPECT_FALSE(form->state().note);
    EXPECT_EQ(form->keyStatus(ZephraAIProvider::openai), qevkit::ZephraAIKeyStatus::saved());

    // A blank draft is never sent, so savedKeys still holds only the two earlier saves.
    form->setKeyDraft(ZephraAIFormSlot::ivu, " \t ");
    form->saveKey(ZephraAIFormSlot::ivu, ZephraAIProvider::openai);
    EXPECT_EQ(recorder.savedKeys.size(), 2U);  // blank keys are never sent

    // A failed removal reuses the "The key was not saved" wording, followed by the recorder's
    // reason.
    recorder.removeError = "denied";
    form->removeKey(ZephraAIProvider::openai);
    EXPECT_EQ(form->state().note, "The key was not saved: denied");
}

// The keyring answers when it answers: the form is drawn at once with every
// key still checking, and fills them in when the statuses arrive; after a
// save the row stays busy until the keyring says what is saved now.
TEST_F(EngineFormModelTest, KeysAreFilledInWhenTheKeyringAnswers) {
    // statusesLater holds the status query, so makeForm leaves one query waiting in
    // pendingStatuses.
    recorder.statusesLater = true;
    recorder.keys[ZephraAIProvider::openai] = qevkit::ZephraAIKeyStatus::unreadable("keychain-status--25990");
    auto form = makeForm();
    int updates = 0;
    form->setOnUpdate([&] { ++updates; });
    // Before the answer every provider reads as checking, including groq, which has no recorded
    // status at all.
    EXPECT_TRUE(form->keyChecking(ZephraAIProvider::openai));
    EXPECT_TRUE(form->keyChecking(ZephraAIProvider::groq));
    ASSERT_EQ(recorder.pendingStatuses.size(), 1U);
    // Answering fires the update callback once, and openai keeps the unreadable status it was
    // given.
    recorder.answerStatuses();
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(form->keyChecking(ZephraAIProvider::groq));
    EXPECT_EQ(form->keyStatus(ZephraAIProvider::openai),
              qevkit::ZephraAIKeyStatus::unreadable("keychain-status--25990"));

    // After the save the row stays busy until the next held status query is answered; only then
    // does openai read saved.
    form->setKeyDraft(ZephraAIFormSlot::ivu, "sk-1");
    form->saveKey(ZephraAIFormSlot::ivu, ZephraAIProvider::openai);
    EXPECT_TRUE(form->state().keyBusy.contains(ZephraAIProvider::openai));
    ASSERT_EQ(recorder.pendingStatuses.size(), 1U);
    recorder.answerStatuses();
    EXPECT_FALSE(form->state().keyBusy.contains(ZephraAIProvider::openai));
    EXPECT_EQ(form->keyStatus(ZephraAIProvider::openai), qevkit::ZephraAIKeyStatus::saved());
}

// A failed save names the keyring's trouble in words of its own.
TEST_F(EngineFormModelTest, AFailedSaveSaysWhyTheKeyringRefused) {
    auto form = makeForm();
    // Each recorded keyring error code is mapped to its own sentence, which follows the usual "The
    // key was not saved:" prefix.
    const std::pair<std::string, std::string> cases[] = {
        {"keychain-status--25291",
         "The key was not saved: no keyring service is installed or running on this computer. Start one, such as "
         "GNOME Keyring, and save again."},
        {"keychain-status--128",
         "The key was not saved: the keyring’s unlock prompt was dismissed. Save again and unlock it."},
        {"keychain-status--25990",
         "The key was not saved: the keyring service is not answering. Save again in a moment."},
    };
    for (const auto& [error, text] : cases) {
        recorder.saveError = error;
        form->setKeyDraft(ZephraAIFormSlot::ivu, "sk-1");
        form->saveKey(ZephraAIFormSlot::ivu, ZephraAIProvider::openai);
        EXPECT_EQ(form->state().note, text);
    }
}

TEST_F(EngineFormModelTest, TheConsentSheetAllowsAProjectAndStoresItsTime) {
    store({.zephraaiIvu = ZephraAIPick::makeProvider(ZephraAIProvider::groq, "llama-4")});
    // The project's path is a symlink to a real directory, so the test can check which path
    // consent stores.
    const std::string real = testsupport::TestEnv::current().root + "/projects/alpha";
    const std::string link = testsupport::TestEnv::current().root + "/alpha-link";
    std::filesystem::create_directories(real);
    std::filesystem::create_directory_symlink(real, link);
    const ZephraAIFormProject alpha{"alpha", link, std::nullopt};
    recorder.projects = {alpha};
    auto form = makeForm();

    // Turning consent on opens the consent sheet and writes nothing until it is answered.
    form->toggleConsent(ZephraAIFormSlot::ivu, alpha, true);
    ASSERT_TRUE(form->state().consentAsk);
    form->answerConsent(false);  // "Keep on this computer" writes nothing
    EXPECT_FALSE(form->consentAllowed(ZephraAIFormSlot::ivu, alpha));
    EXPECT_FALSE(shared.zephraai().ivu.pick->provider()->consent);

    form->toggleConsent(ZephraAIFormSlot::ivu, alpha, true);
    // A yes writes consent holding the symlink's resolved real path, not the link, stamped with
    // the manual clock's time in UTC.
    form->answerConsent(true);
    EXPECT_FALSE(form->state().consentAsk);
    const auto consent = shared.zephraai().ivu.pick->provider()->consent;
    ASSERT_TRUE(consent);
    EXPECT_EQ(consent->projects, std::vector<std::string>{real});
    EXPECT_EQ(consent->at, "2027-01-15T08:00:00Z");
    EXPECT_TRUE(form->consentAllowed(ZephraAIFormSlot::ivu, alpha));

    // Turning consent off writes at once without the sheet and leaves an empty project list rather
    // than removing consent.
    form->toggleConsent(ZephraAIFormSlot::ivu, alpha, false);
    EXPECT_TRUE(shared.zephraai().ivu.pick->provider()->consent->projects.empty());
    EXPECT_FALSE(form->consentAllowed(ZephraAIFormSlot::ivu, alpha));
}

TEST_F(EngineFormModelTest, TheAddServerSheetTakesOnlyLoopbackAndRealPorts) {
    auto form = makeForm();
    const struct {
        const char* host;
        const char* port;
        const char* error;
    } refused[] = {
        {"10.0.0.2", "8081",
         "10.0.0.2 — refused: that is not this computer. Code never leaves this computer through "
         "ZephraAI Local; use your own provider key instead."},
        {"127.0.0.2", "0",
         "127.0.0.2 — refused: that is not this computer. Code never leaves this computer through "
         "ZephraAI Local; use your own provider key instead."},
        {"127.0.0.1", "0", "A port is a number from 1 to 65535."},
        {"127.0.0.1", "65536", "A port is a number from 1 to 65535."},
        {"127.0.0.1", "80a", "A port is a number from 1 to 65535."},
        {"127.0.0.1", "", "A port is a number from 1 to 65535."},
    };
    for (const auto& c : refused) {
        form->openAddServer();
        form->setServerHost(c.host);
        form->setServerPort(c.port);
        form->addServer();
        // A refused server keeps the sheet open with its error shown.
        EXPECT_TRUE(form->state().addingServer) << c.host << " " << c.port;
        EXPECT_EQ(form->state().serverError, c.error);
    }
    EXPECT_TRUE(form->state().extraServers.empty());
    // Refused servers trigger no probe beyond the initial reload's.
    EXPECT_EQ(recorder.detectCalls.size(), 1U);

    // Surrounding spaces and brackets are accepted around ::1, which is stored as IPv6, and
    // "08081" is read as port 8081.
    form->setServerHost(" [::1] ");
    form->setServerPort("08081");
    form->addServer();
    EXPECT_FALSE(form->state().addingServer);
    const std::vector<ZephraAIExtraServer> added{{ZephraAILocalApp::custom, 8081, ZephraAILoopback::ipv6}};
    EXPECT_EQ(form->state().extraServers, added);
    // Adding a server probes again with the new extra list.
    ASSERT_EQ(recorder.detectCalls.size(), 2U);
    EXPECT_EQ(recorder.detectCalls.back(), added);
    form->openAddServer();
    form->setServerHost("::1");
    // "::1" with "+8081" names the same server, and the list still holds it only once.
    form->setServerPort("+8081");
    form->addServer();
    EXPECT_EQ(form->state().extraServers, added);  // the same port and address once
    // Extra servers live only in the form, so port 8081 never appears in the settings file.
    EXPECT_FALSE(fileText().contains("8081"));     // adding a server stores nothing
}

TEST_F(EngineFormModelTest, ChoosingALocalModelWritesAPickAndMarksItsRow) {
    const ZephraAILocalServer server{.app = ZephraAILocalApp::llamacpp, .port = 8080};
    const qevkit::ZephraAILocalModel model{.name = "qwen3", .locality = qevkit::ZephraAILocality::checkedLocal};
    auto form = makeForm();
    // The pick stores only the app, port and loopback; the model name goes to modelLastWork.
    form->chooseLocalModel(ZephraAIFormSlot::reviews, server, model);
    EXPECT_EQ(shared.zephraai().reviews, ZephraAIPickState::chosen(ZephraAIPick::makeLocal(
                                             ZephraAILocalApp::llamacpp, 8080, ZephraAILoopback::ipv4)));
    EXPECT_EQ(shared.load()->modelLastWork, "qwen3");
    // selected matches on the loopback too, so the same app and port over IPv6 is not selected.
    EXPECT_TRUE(form->selected(model, server, ZephraAIFormSlot::reviews));
    EXPECT_FALSE(form->selected(model,
                                {.app = ZephraAILocalApp::llamacpp, .port = 8080, .loopback = ZephraAILoopback::ipv6},
                                ZephraAIFormSlot::reviews));
    const qevkit::ZephraAILocalModel remote{.name = "far:cloud", .locality = qevkit::ZephraAILocality::remote};
    // A model whose locality is remote is refused, so ivu stays not chosen.
    form->chooseLocalModel(ZephraAIFormSlot::ivu, server, remote);
    EXPECT_EQ(shared.zephraai().ivu, ZephraAIPickState::notChosen());
    EXPECT_EQ(ZephraAIEngineFormModel::memoryLine(remote), "Served from another computer — refused");
}

// A custom app is titled by its port. llamacpp on 8080 gets a title listing several apps, llamacpp
// on another port gets its own name, and lmstudio keeps its own name even on 8080.
TEST_F(EngineFormModelTest, ServersAreTitledByAppOrPort) {
    const struct {
        ZephraAILocalApp app;
        int port;
        const char* title;
    } cases[] = {{ZephraAILocalApp::custom, 9000, "A server on this computer · port 9000"},
                 {ZephraAILocalApp::llamacpp, 8080, "A server on port 8080 — llama.cpp, LocalAI, MLX-LM"},
                 {ZephraAILocalApp::llamacpp, 8081, "llama.cpp"},
                 {ZephraAILocalApp::lmstudio, 8080, "LM Studio"}};
    for (const auto& c : cases)
        EXPECT_EQ(ZephraAIEngineFormModel::serverTitle({.app = c.app, .port = c.port}), c.title);
}

// stateLook gives a symbol name, a flag and a text. A missing state or an unknown word gets the
// question-mark symbol with the flag set; a known word gets "circle" with the flag clear. The word
// itself is shown as given.
TEST_F(EngineFormModelTest, StateWordsShowTheirStatesSymbol) {
    using Look = ZephraAIEngineFormModel::StateLook;
    EXPECT_EQ(ZephraAIEngineFormModel::stateLook(std::nullopt),
              (Look{"questionmark.circle", true, "review state not read here"}));
    EXPECT_EQ(ZephraAIEngineFormModel::stateLook(qevkit::word(qevkit::HonestState::Kind::completeClean)),
              (Look{"circle", false, qevkit::word(qevkit::HonestState::Kind::completeClean)}));
    EXPECT_EQ(ZephraAIEngineFormModel::stateLook("odd"), (Look{"questionmark.circle", true, "odd"}));
}

TEST_F(EngineFormModelTest, ModelsDifferOnlyForTwoDistinctPresentModels) {
    // Both models are present and equal, so they do not differ.
    store({.modelLastWork = "a", .modelLastCommit = "a"});
    auto form = makeForm();
    EXPECT_FALSE(form->modelsDiffer());
    // The merge changes only modelLastCommit, so after a reload the two present models are "a" and
    // "b" and they differ.
    store({.modelLastCommit = "b"});
    form->reload(false);
    EXPECT_TRUE(form->modelsDiffer());
}

}  // namespace
