// The console's microphone over a real posture and ask session (the
// microphone and the capture device stand in): readiness checked in the
// application's language and again when it changes, the speech input made
// once, the consent asked through the one host, and spoken questions asked
// in order, one answer at a time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ivukit-ui/cast/hosting/ivu_panel_hosting.h"
#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivukit/personas/cast/ivu_voice_copy.h"
#include "ivukit/voice/posture/ivu_mic_posture.h"
#include "ivukit/voice/readiness/ivu_mic_readiness.h"
#include "ivukit/voice/runtime/ivu_listener_slot.h"
#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "support/ivu_one_line_engine.h"
#include "support/assistant/ivu_console_test_parts.h"
#include "support/ivu_test_posture.h"
#include "support/test_env.h"
#include "vantorel/services/assistant/ivu_console.h"

namespace {

using Readiness = ivukit::IvuMicReadiness;

// The microphone at the machine's edge: it hands on what the test says.
class MicTestListener final : public ivukit::IvuListening {
public:
    // Keeps the handler, so the test can hand in transcripts as if they were spoken.
    void onTranscript(std::function<void(const std::string&)> handler) override { transcript = std::move(handler); }
    bool isListening() const override { return listening; }
    // Never fails; starts counts each start for the consent test.
    std::optional<ivukit::IvuUnavailable> start(ivukit::IvuMicMode) override {
        listening = true;
        ++starts;
        return std::nullopt;
    }
    void stop() override { listening = false; }
    std::function<void(const std::string&)> transcript;
    bool listening = false;
    int starts = 0;
};

struct MicRig {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>(
        std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()));
    std::shared_ptr<qevkit::ManualScheduler> scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    std::shared_ptr<ivukit::IvuSwitchboard> board = std::make_shared<ivukit::IvuSwitchboard>(scheduler);
    std::shared_ptr<ivukit::IvuListenerSlot> slot = std::make_shared<ivukit::IvuListenerSlot>();
    std::shared_ptr<MicTestListener> listener = std::make_shared<MicTestListener>();
    // English localisation over the built-in English table, starting in en.
    qevkit::L10n l10n{std::nullopt, qevkit::EnglishFloor::table(), qevkit::AppLocale::en};
    ivukit::IvuSettings settings;
    // Whether the capture device opens.
    bool deviceOpens = true;
    std::vector<std::string> checkedLanguages;
    std::vector<std::string> filledLocales;
    std::shared_ptr<ivukit::IvuAskSession> ask;
    std::unique_ptr<vantorel::IvuConsole> console;

    MicRig() {
        // Built from the shared test parts for the assistant home; the pieces this test watches
        // are then swapped in.
        vantorel::IvuConsole::Parts p = testsupport::ivuConsoleTestParts(
            vantorel::ivuAssistantHome(testsupport::TestEnv::current().paths.supportFolder), clock, scheduler, *board);
        p.l10n = &l10n;
        p.slot = slot;
        // The plain readiness rule over this build's descriptions and a
        // device that opens or not.
        p.micReadiness = [this](const std::string& language) {
            checkedLanguages.push_back(language);
            namespace r = ivukit::IvuMicReadinesses;
            return r::check(r::buildDescriptions(), r::desktopGrants(deviceOpens),
                            ivukit::IvuLanguage::listeningLocale(language));
        };
        p.fillSpeechInput = [this](Readiness, const std::string& locale) {
            filledLocales.push_back(locale);
            slot->fill(listener);
        };
        ivukit::IvuAskSession::Collaborators c;
        c.model = "gemma4:latest";
        c.persona = [] { return ivukit::IvuPersona{}; };
        c.engine = [] {
            return ivukit::IvuEngineChoice{
                ivukit::IvuEngineChoice::Outward{std::make_shared<testsupport::IvuOneLineEngine>()}};
        };
        c.gui = scheduler.get();
        // Work runs at once, but results go through gui, the manual scheduler, so no answer lands
        // until runDue.
        c.worker = [](std::function<void()> work) { work(); };
        c.now = [this] { return clock->now(); };
        c.language = [] { return qevkit::AppLocale::en; };
        ask = std::make_shared<ivukit::IvuAskSession>(std::move(c));
        p.ask = ask;
        ivukit::IvuMicPosture::Listener ears;
        ears.start = [this](ivukit::IvuMicMode mode) { return slot->start(mode); };
        ears.stop = [this] { slot->stop(); };
        // The posture starts and stops through the slot, so it reaches the listener only after
        // fillSpeechInput has filled the slot.
        p.posture = testsupport::ivuTestPosture(settings, std::move(ears), *scheduler, *clock);
        p.posture->setHosting(true);
        console = std::make_unique<vantorel::IvuConsole>(std::move(p));
    }

    void settle() {
        // Eight passes of runDue let work posted by earlier work run as well.
        for (int i = 0; i < 8; ++i) scheduler->runDue();
    }
};

TEST(IvuConsoleMic, ReadinessInTheApplicationLanguage) {
    struct Row {
        qevkit::AppLocale language;
        bool deviceOpens;
        Readiness expected;
    };
    // de gives unsupportedLanguage; en with the device open gives ready; en with the device closed
    // gives needsSignedBuild.
    for (const Row& row : {Row{qevkit::AppLocale::de, true, Readiness::unsupportedLanguage},
                           Row{qevkit::AppLocale::en, true, Readiness::ready},
                           Row{qevkit::AppLocale::en, false, Readiness::needsSignedBuild}}) {
        MicRig rig;
        rig.l10n.setLocale(row.language);
        rig.deviceOpens = row.deviceOpens;
        // Nothing is offered before the first check.
        EXPECT_EQ(rig.console->state().micReadiness(), Readiness::needsSignedBuild);
        rig.console->refreshMicReadiness();
        rig.settle();
        EXPECT_EQ(rig.console->state().micReadiness(), row.expected);
        EXPECT_EQ(rig.console->panelHost().micReadiness(), row.expected);
        EXPECT_EQ(rig.console->parts().posture->ready(), row.expected == Readiness::ready);
        // The speech input is made only for a ready microphone, once.
        rig.console->refreshMicReadiness();
        rig.settle();
        EXPECT_EQ(rig.filledLocales,
                  row.expected == Readiness::ready ? std::vector<std::string>{"en-US"} : std::vector<std::string>{});
    }
}

TEST(IvuConsoleMic, ALanguageChangeChecksAgainAtOnce) {
    MicRig rig;
    rig.l10n.setLocale(qevkit::AppLocale::de);
    // start() runs the first readiness check, in de.
    rig.console->start();
    rig.settle();
    EXPECT_EQ(rig.console->state().micReadiness(), Readiness::unsupportedLanguage);
    // With an unsupported language, pressing the microphone neither asks for consent nor makes the
    // speech input.
    rig.console->toggleMic();
    EXPECT_FALSE(rig.console->state().showingMicConsent());
    EXPECT_TRUE(rig.filledLocales.empty());
    // Changing the locale alone triggers the second check, in en, without another refresh call.
    rig.l10n.setLocale(qevkit::AppLocale::en);
    rig.settle();
    EXPECT_EQ(rig.checkedLanguages, (std::vector<std::string>{"de", "en"}));
    EXPECT_EQ(rig.console->state().micReadiness(), Readiness::ready);
    EXPECT_EQ(rig.filledLocales, std::vector<std::string>{"en-US"});
}

TEST(IvuConsoleMic, ConsentIsAskedThroughTheOneHost) {
    MicRig rig;
    rig.console->refreshMicReadiness();
    rig.settle();
    auto& host = rig.console->panelHost();
    auto& state = rig.console->state();
    // The first press asks; a dismissed question is asked again.
    rig.console->toggleMic();
    EXPECT_TRUE(state.showingMicConsent());
    EXPECT_TRUE(host.showingMicConsent());
    // Dismissing through the host clears the console state too, and does not count as consent.
    host.setShowingMicConsent(false);
    EXPECT_FALSE(state.showingMicConsent());
    EXPECT_FALSE(state.micConsented());
    rig.console->toggleMic();
    EXPECT_TRUE(state.showingMicConsent());
    // Agreeing starts listening; a failure is worded and cleared at the next start.
    host.consentAndStart();
    rig.settle();
    EXPECT_TRUE(state.micConsented());
    EXPECT_FALSE(state.showingMicConsent());
    EXPECT_TRUE(rig.console->micOpen());
    EXPECT_EQ(rig.listener->starts, 1);
    const ivukit::IvuUnavailable reason = ivukit::IvuUnavailable::of(ivukit::IvuUnavailable::Kind::micPermissionDenied);
    // The stop reason is worded through vl.ivu.mic.off with the reason's words filled in.
    rig.console->micStopped(reason);
    EXPECT_EQ(state.micError(),
              rig.l10n.t("vl.ivu.mic.off", {{"reason", ivukit::VoiceCopy::reasonWords(reason, rig.l10n)}}));
    rig.console->micOff();
    EXPECT_FALSE(rig.console->micOpen());
    // Consent was already given, so this press starts listening directly, clears the error and
    // makes starts 2.
    rig.console->toggleMic();
    rig.settle();
    EXPECT_TRUE(rig.console->micOpen());
    EXPECT_EQ(state.micError(), std::nullopt);
    EXPECT_EQ(rig.listener->starts, 2);
}

TEST(IvuConsoleMic, SpokenQuestionsAreAskedInOrderOneAtATime) {
    MicRig rig;
    rig.console->start();
    rig.settle();
    ASSERT_TRUE(rig.listener->transcript);
    // Collects the texts of the user's turns, in order.
    const auto asked = [&rig] {
        std::vector<std::string> questions;
        for (const auto& turn : rig.ask->turns())
            if (turn.role == ivukit::IvuTurn::Role::you) questions.push_back(turn.text());
        return questions;
    };
    // Three transcripts arrive back to back, before any answer has been delivered.
    for (const char* said : {"first question", "second question", "third question"}) rig.listener->transcript(said);
    // The first is being answered; the others wait their turn.
    EXPECT_EQ(asked(), std::vector<std::string>{"first question"});
    EXPECT_TRUE(rig.ask->isThinking());
    // Twenty scheduler passes let each answer finish and the next waiting question be asked.
    for (int i = 0; i < 20; ++i) rig.scheduler->runDue();
    EXPECT_EQ(asked(), (std::vector<std::string>{"first question", "second question", "third question"}));
    EXPECT_FALSE(rig.ask->isThinking());
}

}  // namespace
