/*
 * Builds the assistant's console and every part it rests on, in a single pass of make on the
 * caller's thread. The clock, the voice assembly and the desktop bus services stay in one shared
 * Held block. The voice runtime, the listener slot, the microphone posture, the ask session and
 * the history binding are wired to one another through callbacks, then handed to the console in
 * its Parts. Callbacks that cross between parts mostly hold weak pointers, so once a part is gone
 * the call does nothing or yields a default. The console is made last. Hooks that need it reach it
 * through a QPointer filled in afterwards and checked before each use.
 */
#include "vantorel/services/assistant/ivu_console_assembly.h"

#include <unistd.h>

#include <filesystem>

#include "ivukit/brain/history/ivu_history_store.h"
#include "ivukit/brain/keeping/ivu_history_binding.h"
#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivukit/facts/model/ivu_model_gate.h"
#include "ivukit/facts/model/ivu_response_length_source.h"
#include "ivukit/voice/calls/ivu_call_detector.h"
#include "ivukit/voice/casting/ivu_casting.h"
#include "ivukit/voice/listen/ivu_speech_in.h"
#include "ivukit/voice/posture/ivu_mic_posture.h"
#include "ivukit/voice/sidecar/ivu_sidecar_install.h"
#include "ivukit/wording/explicit/ivu_explicit_corpus_sync.h"
#include "ivukit/wording/speech/ivu_slang_library.h"
#include "ivuoutbound/http/ivu_local_model_transport.h"
#include "ivuoutbound/providers/host/zephra_ai_ivu_host.h"
#include "qevkit/foundation/core/install_layout.h"
#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/shared/settings/shared_settings.h"
#include "vantorel/services/ivuhistory/dbus_history_clears.h"
#include "vantorel/services/voice/dbus_host_release.h"
#include "vantorel/services/voice/dbus_system_ends.h"
#include "vantorel/services/voice/desktop_hot_keys.h"
#include "vantorel/services/voice/ivu_listening_live.h"
#include "vantorel/services/voice/ivu_voice_assembly.h"
#include "vantorel/services/voice/lazy_audio_module.h"
#include "vantorel/services/voice/module_call_probe.h"

namespace vantorel {

struct IvuConsoleAssembly::Held {
    std::shared_ptr<const qevkit::Clock> clock;
    IvuVoiceAssembly voice;
    std::unique_ptr<DesktopHotKeys> hotKeys;  // the portal, else X11 grabs
    std::unique_ptr<DBusSystemEnds> systemEnds;
    std::unique_ptr<DBusHostRelease> release;
    std::shared_ptr<void> releaseHeard;
    std::unique_ptr<DBusHistoryClears> clears;
    // The token returned by the runtime's settingsChanges registration for the history binding;
    // zero until make registers it.
    std::uint64_t historySettings = 0;
};

IvuConsoleAssembly IvuConsoleAssembly::make(Inputs inputs) {
    IvuConsoleAssembly made;
    auto held = std::make_shared<Held>();
    made.held = held;
    // A clock from the caller wins; otherwise the system clock. This one clock goes to the voice,
    // the posture and the console, so their time readings agree.
    held->clock = inputs.clock ? inputs.clock : std::make_shared<qevkit::SystemClock>();
    const std::string assistantHome = ivuAssistantHome(inputs.supportFolder);
    auto shared =
        std::make_shared<const qevkit::SharedSettings>(qevkit::SharedSettings::inSupportFolder(inputs.supportFolder));
    // One response-length source, read through the shared settings, is given both to the voice and
    // to the ask session below.
    auto length = std::make_shared<const ivukit::IvuSharedLength>(shared);

    // The desktop's sound, opened when the voice or the microphone is first used.
    const std::shared_ptr<LazyAudioModule> audio = LazyAudioModule::installed(inputs.installPrefix);
    // The voice: its runtime answers in the application's language as it is now.
    IvuVoiceAssembly::Inputs voiceInputs;
    voiceInputs.scheduler = inputs.scheduler;
    voiceInputs.assistantFolder = assistantHome;
    voiceInputs.home = inputs.home;
    voiceInputs.install =
        ivukit::IvuSidecarInstall::standard(inputs.installPrefix, ivukit::IvuSidecarInstall::espeakDataFolders());
    voiceInputs.locale = [] { return std::string(qevkit::rawValue(qevkit::L10n::shared().locale())); };
    voiceInputs.casting = ivukit::IvuCasting::live(inputs.supportFolder);
    voiceInputs.length = length;
    // The call detector probes through the same lazy audio module as the voice, together with this
    // process's id.
    voiceInputs.call = std::make_shared<const ivukit::IvuCallDetector>(moduleCallProbe(audio), ::getpid());
    voiceInputs.clock = held->clock;
    voiceInputs.lexicon = inputs.lexicon;
    voiceInputs.audio = audio;
    // The voice is built first because the posture, the ask session and the history binding below
    // all take its runtime or its slot.
    held->voice = IvuVoiceAssembly::make(voiceInputs);
    const std::shared_ptr<ivukit::IvuVoiceRuntime> runtime = held->voice.runtime;
    const std::shared_ptr<ivukit::IvuListenerSlot> slot = held->voice.slot;

    // The microphone posture over the runtime, the slot and the desktop's chords.
    held->hotKeys = std::make_unique<DesktopHotKeys>();
    // The callbacks given to the posture, the session and the history capture only this weak
    // pointer, so they never keep the runtime alive. Once it is gone, readers get default settings
    // or a default persona, and writers do nothing.
    std::weak_ptr<ivukit::IvuVoiceRuntime> weakRuntime = runtime;
    ivukit::IvuMicPosture::Voice postureVoice;
    postureVoice.settings = [weakRuntime] {
        auto r = weakRuntime.lock();
        return r ? r->settings() : ivukit::IvuSettings{};
    };
    postureVoice.update = [weakRuntime](const std::function<void(ivukit::IvuSettings&)>& change) {
        if (auto r = weakRuntime.lock()) r->update(change);
    };
    postureVoice.setChordTaken = [weakRuntime](bool taken) {
        if (auto r = weakRuntime.lock()) r->setChordTaken(taken);
    };
    postureVoice.setChordUnavailable = [weakRuntime](bool unavailable) {
        if (auto r = weakRuntime.lock()) r->setChordUnavailable(unavailable);
    };
    postureVoice.setInputLevel = [weakRuntime](float level) {
        if (auto r = weakRuntime.lock()) r->setInputLevel(level);
    };
    postureVoice.refreshVoice = [weakRuntime] {
        if (auto r = weakRuntime.lock()) r->refreshVoice();
    };
    ivukit::IvuMicPosture::Listener listener;
    // These listener callbacks hold the slot by shared pointer, so the posture keeps the slot
    // alive for as long as it keeps them.
    listener.start = [slot](ivukit::IvuMicMode mode) { return slot->start(mode); };
    listener.stop = [slot] { slot->stop(); };
    // A live session's silence runs from what the speech input last heard.
    const auto lastHeard = [slot]() -> std::optional<qevkit::TimePoint> {
        // The slot may hold nothing, or an input that is not a speech input. Either way the cast
        // yields null and there is no last-heard time.
        const auto input = std::dynamic_pointer_cast<ivukit::IvuSpeechIn>(slot->held());
        return input ? input->lastHeard() : std::nullopt;
    };
    // The scheduler and clock are passed by reference. The clock stays alive in Held, and the
    // scheduler through the shared pointer the console keeps in its parts.
    auto posture = std::make_shared<ivukit::IvuMicPosture>(postureVoice, listener, lastHeard,
                                                           held->hotKeys->service(), *inputs.scheduler, *held->clock);
    std::weak_ptr<ivukit::IvuMicPosture> weakPosture = posture;
    // Ends reported on the system bus reach the posture only while it still exists.
    held->systemEnds = std::make_unique<DBusSystemEnds>([weakPosture](ivukit::IvuMicPosture::Ended ended) {
        if (auto p = weakPosture.lock()) p->systemEnded(ended);
    });

    // The ask session: the console's facts over the base context, built on
    // a worker (it finds the projects), and the providers' engine chosen on
    // a worker (it reads the keyring).
    auto facts = std::make_shared<IvuConsoleFactsBox>();
    ivukit::IvuAskSession::Collaborators ask;
    ask.model = "gemma4:latest";
    ask.allowlist = ivukit::IvuModelGate::defaultAllowlist();
    // Wraps the caller's context so each fact sheet also carries what the facts box gathers. The
    // same box goes to the console as parts.facts.
    ask.context = std::make_shared<IvuConsoleContext>(inputs.context, facts);
    ask.persona = [weakRuntime] {
        auto r = weakRuntime.lock();
        return r ? r->persona() : ivukit::IvuPersona{};
    };
    ask.router = std::make_shared<const ivukit::IvuIntentRouter>(
        ivukit::IvuIntentRouter::standardDestinations(qevkit::L10n::shared()),
        [] { return std::chrono::system_clock::now(); }, qevkit::L10n::shared(), qevkit::EnglishFloor::table());
    ask.length = length;
    ask.transport = inputs.modelTransport ? inputs.modelTransport
                                          : std::make_shared<ivuoutbound::IvuLocalModelTransport>();
    ask.engine = ivuoutbound::ZephraAIIvuHost::source(*shared);
    ask.chooseOnWorker = true;
    ask.factsOnWorker = true;
    // A raw pointer to the GUI scheduler. The shared pointer behind it is held by the console's
    // parts.
    ask.gui = inputs.scheduler.get();
    ask.worker = inputs.worker;
    ask.now = [] { return std::chrono::system_clock::now(); };
    ask.language = [] { return qevkit::L10n::shared().locale(); };
    // The explicit word list the replies draw on belongs to the console; a
    // reply that finds it empty asks the console's synchroniser, on the GUI
    // thread, for the words.
    const std::string resources = qevkit::InstallLayout::configured().resourceFolder(inputs.installPrefix);
    auto explicitWords = std::make_shared<ivukit::IvuExplicitCorpus>();
    explicitWords->slangDirectory = ivukit::IvuSlangLibrary::inResources(resources);
    // The console does not exist yet. This box is filled right after it is made; until then, and
    // after the console is destroyed, a request for words finds it null and is dropped.
    auto consoleBox = std::make_shared<QPointer<IvuConsole>>();
    // Held weakly, so the explicit-voice hook does not keep the GUI scheduler alive.
    std::weak_ptr<qevkit::Scheduler> gui = inputs.scheduler;
    ivukit::IvuSpeechPatterns::Hooks hooks(assistantHome);
    // The user's turns are counted against the shipped slang and explicit
    // word lists of the active language.
    hooks.slang = std::make_shared<ivukit::IvuSlangLibrary>(ivukit::IvuSlangLibrary::inResources(resources));
    // Because the hook only posts, the QPointer in the box is read on the GUI thread. If the
    // scheduler or the console is gone, nothing happens.
    hooks.voice = std::make_shared<const ivukit::IvuExplicitVoice>(*explicitWords, [gui, consoleBox] {
        if (auto scheduler = gui.lock())
            scheduler->post([consoleBox] {
                if (IvuConsole* console = *consoleBox) console->explicitSync().wantCorpus();
            });
    });
    ask.patterns = std::make_shared<const ivukit::IvuSpeechPatterns::Hooks>(std::move(hooks));
    auto session = std::make_shared<ivukit::IvuAskSession>(std::move(ask));
    std::weak_ptr<ivukit::IvuAskSession> weakSession = session;
    session->onThinking = [weakRuntime](bool thinking) {
        if (auto r = weakRuntime.lock()) r->setThinking(thinking);
    };
    // Only spoken ivu turns with non-empty text are handed to the voice. User turns, unspoken
    // answers and empty texts stop here. Further down, make wraps this handler rather than
    // replacing it.
    session->onAnswer = [weakRuntime](const ivukit::IvuTurn& turn, bool spoken) {
        if (!spoken || turn.role != ivukit::IvuTurn::Role::ivu) return;
        const std::string text = turn.text();
        if (text.empty()) return;
        if (auto r = weakRuntime.lock()) r->hear(text, "ivu.answer", std::nullopt, {});
    };

    // The conversation kept in history.json; clears heard from other processes.
    held->clears = std::make_unique<DBusHistoryClears>();
    // A clear recorded by the store is announced on the session bus through the clears service,
    // which Held keeps alive for as long as this raw pointer is used.
    auto store = std::make_shared<const ivukit::IvuHistoryStore>(
        assistantHome, [clears = held->clears.get()] { clears->postCleared(); });
    // The binding goes with the console, before the session it holds.
    auto history = std::make_shared<ivukit::IvuHistoryBinding>(*session);
    // Before each save the settings file is read again, so keeping switched
    // off in another window is honoured at once.
    history->bind(
        store, runtime->settings(), runtime->settingsOutcome(),
        [weakRuntime] {
            if (auto r = weakRuntime.lock()) r->reloadSettingsFromDisk();
        },
        [clears = held->clears.get()](std::function<void()> heard) { return clears->observeClears(std::move(heard)); });
    // The handler needs both the binding and the runtime. If either is gone, the settings change
    // is ignored.
    held->historySettings = runtime->settingsChanges(
        [weakHistory = std::weak_ptr(history), weakRuntime](const ivukit::IvuSettings& settings) {
            const auto kept = weakHistory.lock();
            if (auto r = weakRuntime.lock(); r && kept) kept->settingsChanged(settings, r->settingsOutcome());
        });

    // The host lease's release request, posted and heard on the session bus.
    held->release = std::make_unique<DBusHostRelease>();
    IvuConsole::Parts parts;
    parts.home = inputs.home;
    parts.assistantHome = assistantHome;
    parts.pid = ::getpid();
    // The raw pointer stays valid because Held owns the release service.
    parts.requestRelease = [release = held->release.get()] { release->post(); };
    parts.clock = held->clock;
    parts.scheduler = inputs.scheduler;
    parts.worker = inputs.worker;
    parts.context = inputs.context;
    parts.facts = facts;
    parts.explicitWords = explicitWords;
    parts.voice = runtime;
    parts.ask = session;
    parts.history = history;
    parts.posture = posture;
    parts.slot = slot;
    parts.orbHotKeys = held->hotKeys->service();
    // The microphone: readiness from the language and the capture device
    // (opened for a moment, so on the worker), the speech input made once.
    parts.micReadiness = [audio](const std::string& language) { return desktopMicReadiness(language, *audio); };
    parts.fillSpeechInput = [slot, runtime, scheduler = inputs.scheduler, audio](ivukit::IvuMicReadiness readiness,
                                                                                 const std::string& locale) {
        fillSpeechInputWhenReady(readiness, *slot, runtime, locale, scheduler, *audio);
    };
    // The file is checked on each call, so a script installed later is found. A filesystem error
    // counts as absent instead of throwing.
    parts.setupScript = [script = resources + "/ivu-voice/setup.sh"] {
        std::error_code error;
        return std::filesystem::is_regular_file(script, error) ? std::optional(script) : std::nullopt;
    };
    // Made only now, once every part exists. The box above and the QPointer below let the earlier
    // hooks reach it.
    made.console = std::make_unique<IvuConsole>(std::move(parts));
    QPointer<IvuConsole> console(made.console.get());
    *consoleBox = console;
    // A release request heard on the bus goes to the console only while it lives.
    held->releaseHeard = held->release->observe([console] {
        if (console) console->releaseRequested();
    });
    // The views that read the conversation (the settings sheet's clear
    // button) hear of each change to it.
    const auto tellConversation = [console] {
        if (console) emit console->conversationChanged();
    };
    // Each session handler is wrapped: the earlier one, which drives the runtime, runs first and
    // then the conversation notice. Assigning the notice alone would silence the voice's thinking
    // state and spoken answers.
    session->onThinking = [tellConversation, before = session->onThinking](bool thinking) {
        if (before) before(thinking);
        tellConversation();
    };
    session->onAnswer = [tellConversation, before = session->onAnswer](const ivukit::IvuTurn& turn, bool spoken) {
        if (before) before(turn, spoken);
        tellConversation();
    };
    // No earlier onSettled was set in make; the check keeps an empty one from being called.
    session->onSettled = [tellConversation, before = session->onSettled] {
        if (before) before();
        tellConversation();
    };
    history->onHistory = [tellConversation](const ivukit::IvuHistoryBinding::State&) { tellConversation(); };
    // Posture errors reach the console as a stopped microphone with the reason, and are dropped
    // once the console is gone.
    posture->onError = [console](const ivukit::IvuUnavailable& why) {
        if (console) console->micStopped(why);
    };
    return made;
}

}  // namespace vantorel
