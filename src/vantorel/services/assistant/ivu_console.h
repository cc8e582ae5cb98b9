#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ivukit/console/fleet/ivu_console_rules.h"
#include "ivukit/console/switchboard/ivu_switchboard.h"
#include "ivukit/voice/host/ivu_host_lease.h"
#include "ivukit/voice/host/ivu_host_session.h"
#include "ivukit/voice/hotkeys/ivu_hot_key.h"
#include "ivukit/voice/vocabulary/ivu_mic_readiness.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/scheduler.h"
#include "vantorel/services/assistant/ivu_console_attachment.h"
#include "vantorel/services/assistant/ivu_console_context.h"
#include "vantorel/services/assistant/ivu_console_state.h"

namespace ivukit {
class IvuAskSession;
class IvuHistoryBinding;
class IvuListenerSlot;
class IvuMicConsent;
class IvuMicPosture;
class IvuVoiceRuntime;
struct IvuUnavailable;
}  // namespace ivukit

namespace ivukitui {
class IvuConsentPanelHost;
class IvuPanelHosting;
}  // namespace ivukitui

namespace qevkit {
class L10n;
}

namespace vantorel {

class IvuConsoleOrbPanel;

// The assistant's folder: `<support folder>/ivu`, the support folder being
// $XDG_DATA_HOME/Vantorel.
std::string ivuAssistantHome(const std::string& supportFolder);

// The application's host of the assistant, on the GUI thread: it holds the
// assistant's parts, settles with other programs which one speaks (the host
// lease, every five seconds), keeps the fleet's honest state (every twelfth
// tick), receives the assistant's events and is attached once to the
// application's state. Timers run on the scheduler, disk reads through
// `worker`; loops and callbacks hold it weakly.
class IvuConsole final : public QObject {
    Q_OBJECT
public:
    struct Parts {
        std::string home;           // the user's home folder
        std::string assistantHome;  // ivuAssistantHome(...)
        std::int32_t pid = 0;
        std::string bundleId = std::string(ivukit::IvuHostLease::consoleBundleId);
        ivukit::IvuHostLease::IsAlive isAlive = ivukit::IvuHostLease::holderIsRunning;
        // Asks the holder of the lease to let go (the session-bus signal).
        std::function<void()> requestRelease;
        std::shared_ptr<const qevkit::Clock> clock;
        std::shared_ptr<qevkit::Scheduler> scheduler;       // the GUI thread's
        std::function<void(std::function<void()>)> worker;  // runs a task off the GUI thread
        // The review data's fact source; the console adds its own facts.
        std::shared_ptr<ivukit::IvuContextProviding> context;
        // Where the attached state's facts go; none: a box of the console's own.
        std::shared_ptr<IvuConsoleFactsBox> facts;
        // The explicit word list the assistant's replies draw on; none: a
        // list of the console's own.
        std::shared_ptr<ivukit::IvuExplicitCorpus> explicitWords;
        // The voice, ask session and microphone posture; each may be none
        // (a console without a voice speaks nothing).
        std::shared_ptr<ivukit::IvuVoiceRuntime> voice;
        std::shared_ptr<ivukit::IvuAskSession> ask;
        // The ask session's kept conversation; none: nothing is kept.
        std::shared_ptr<ivukit::IvuHistoryBinding> history;
        std::shared_ptr<ivukit::IvuMicPosture> posture;
        // Where the speech input goes once the microphone is ready; none
        // in a console without a voice.
        std::shared_ptr<ivukit::IvuListenerSlot> slot;
        // The desktop's hot keys for the floating orb's chord; none: no orb.
        std::optional<ivukit::IvuHotKeyService> orbHotKeys;
        // Where the console's target is installed; none: the process's `IvuHost`.
        ivukit::IvuSwitchboard* switchboard = nullptr;
        // Whether the microphone may be offered in an application language
        // ("en", "de"); run off the GUI thread. None: it never is.
        std::function<ivukit::IvuMicReadiness(const std::string& appLanguage)> micReadiness;
        // After a check that found the microphone ready while the slot is
        // empty: fills the slot with the speech input for the listening locale.
        std::function<void(ivukit::IvuMicReadiness, const std::string& listeningLocale)> fillSpeechInput;
        // The local voice's setup script, looked for at each read.
        std::function<std::optional<std::string>()> setupScript;
        // The localisation whose language the microphone follows; none: the
        // process's.
        qevkit::L10n* l10n = nullptr;
    };

    explicit IvuConsole(Parts parts, QObject* parent = nullptr);
    ~IvuConsole() override;

    IvuConsoleState& state() { return state_; }
    const Parts& parts() const { return parts_; }
    // The context the ask session should use: the base with the console's facts.
    std::shared_ptr<IvuConsoleContext> context() const { return context_; }
    std::shared_ptr<IvuConsoleFactsBox> factsBox() const { return facts_; }
    // The floating orb, made by `start` after the first tick; none before,
    // and in a console without a voice or hot keys.
    IvuConsoleOrbPanel* orbPanel() const { return orbPanel_.get(); }
    // The explicit word list and the synchroniser that keeps it in step with
    // the user's choice; the cloud fetch is installed at attachment.
    ivukit::IvuExplicitCorpus& explicitWords() const { return *explicitWords_; }
    ivukit::IvuExplicitCorpusSync& explicitSync() const { return *explicitSync_; }
    // Makes the chat shown at the orb; none (or a maker that makes nothing):
    // the orb's chat summons the assistant window.
    void setOrbChat(std::function<QWidget*()> make) { orbChat_ = std::move(make); }
    const std::function<QWidget*()>& orbChat() const { return orbChat_; }

    // Installs the event target, watches the settings, ticks once, refreshes
    // the fleet and starts the loop. A second start does nothing.
    void start();
    bool started() const { return started_; }
    // Settles the host role and publishes it; `done` on the GUI thread.
    void tick(std::function<void()> done = {});
    // Reads the fleet's state (off the GUI thread) and publishes it.
    void refreshFleetKind(std::function<void()> done = {});
    // Another program asked the holder of the lease to let go.
    void releaseRequested();
    // Gives the console the application's state; the launcher calls it once.
    void attach(IvuConsoleAttachment attachment);
    bool attached() const { return attached_; }

    // The console as the panel views' host, one for every view: the host
    // role from the state, the microphone's readiness, failure and consent
    // from `IvuMicConsent`, through which every microphone action goes.
    ivukitui::IvuPanelHosting& panelHost() const;
    // The microphone button of every panel and the keyboard's: closes a
    // live microphone, else asks for consent once a run, else listens.
    void toggleMic();
    void micOff();
    bool micOpen() const;
    // Checks off the GUI thread whether the microphone may be offered in the
    // application language, publishes it and, once ready, has the speech
    // input made; a later check's answer replaces an earlier one's. `done`
    // on the GUI thread.
    void refreshMicReadiness(std::function<void()> done = {});
    void setMicReadiness(ivukit::IvuMicReadiness readiness);
    // Listening broke off for `reason`.
    void micStopped(const ivukit::IvuUnavailable& reason);

    // The routes the assistant may open.
    static bool isRoute(const std::string& name);

signals:
    // The fleet kind was read (changed or not): the orb takes it.
    void fleetKindRead(qevkit::HonestState::Kind kind);
    // The ask session's turns or its kept conversation changed; whoever
    // assembled the console sends it.
    void conversationChanged();

private:
    class Target;
    struct SessionBox;

    Parts parts_;
    IvuConsoleState state_;
    std::shared_ptr<IvuConsoleFactsBox> facts_;
    std::shared_ptr<IvuConsoleContext> context_;
    std::shared_ptr<SessionBox> session_;
    std::shared_ptr<Target> target_;
    ivukit::IvuConsoleCadence cadence_;
    IvuConsoleAttachment attachment_;
    bool started_ = false;
    bool attached_ = false;
    std::shared_ptr<ivukit::IvuExplicitCorpus> explicitWords_ =
        parts_.explicitWords ? parts_.explicitWords : std::make_shared<ivukit::IvuExplicitCorpus>();
    std::unique_ptr<ivukit::IvuExplicitCorpusSync> explicitSync_ =
        std::make_unique<ivukit::IvuExplicitCorpusSync>(*explicitWords_);
    std::optional<std::uint64_t> explicitWatch_;
    std::optional<bool> explicitSeen_;
    std::optional<qevkit::Scheduler::TaskId> nextTick_;
    std::unique_ptr<IvuConsoleOrbPanel> orbPanel_;
    std::function<QWidget*()> orbChat_;

    std::unique_ptr<ivukit::IvuMicConsent> mic_;
    std::unique_ptr<ivukitui::IvuConsentPanelHost> host_;
    std::uint64_t micChecks_ = 0;
    // Spoken questions waiting for the one being answered.
    std::deque<std::string> heard_;

    ivukit::IvuSwitchboard& switchboard();
    qevkit::L10n& l10n() const;
    void publishMic();
    void startListening();
    void heard(const std::string& utterance);
    void askNextHeard();
    void scheduleLoop();
    void loopPass();
    void applyRole(const ivukit::IvuHostSession::Role& role);
    void receive(const ivukit::IvuDrop& drop, std::function<void()> done);
    void announceLane(const std::string& sender);
    void followExplicitChoice();
};

// Launches the one console of the process and attaches the application's
// state to it exactly once, whichever of the two comes first.
class IvuConsoleLauncher {
public:
    static IvuConsoleLauncher& process();

    // Makes the console the first time; later calls change nothing. Starts it
    // on the scheduler, after the caller returned.
    IvuConsole* launch(const std::function<std::unique_ptr<IvuConsole>()>& make);
    IvuConsole* shared() const { return shared_.get(); }
    // At quit: the console goes before the parts the application holds for it.
    void end() { shared_.reset(); }
    // The application's state, `owner` while it lives: attached now when the
    // console is there, else at launch (not when it was destroyed by then).
    void offer(QObject* owner, std::function<IvuConsoleAttachment()> attachment);

private:
    std::unique_ptr<IvuConsole> shared_;
    QPointer<QObject> pendingOwner_;
    std::function<IvuConsoleAttachment()> pending_;
};

}  // namespace vantorel
