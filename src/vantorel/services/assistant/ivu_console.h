#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ivukit/console/fleet/ivu_console_rules.h"
#include "ivukit/console/switchboard/ivu_switchboard.h"
#include "ivukit/voice/host/ivu_host_lease.h"
#include "ivukit/voice/host/ivu_host_session.h"
#include "ivukit/voice/hotkeys/ivu_hot_key.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/scheduler.h"
#include "vantorel/services/assistant/ivu_console_attachment.h"
#include "vantorel/services/assistant/ivu_console_context.h"
#include "vantorel/services/assistant/ivu_console_state.h"

namespace ivukit {
class IvuAskSession;
class IvuHistoryBinding;
class IvuListenerSlot;
class IvuMicPosture;
class IvuVoiceRuntime;
}  // namespace ivukit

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
    std::optional<qevkit::Scheduler::TaskId> nextTick_;
    std::unique_ptr<IvuConsoleOrbPanel> orbPanel_;
    std::function<QWidget*()> orbChat_;

    ivukit::IvuSwitchboard& switchboard();
    void scheduleLoop();
    void loopPass();
    void applyRole(const ivukit::IvuHostSession::Role& role);
    void receive(const ivukit::IvuDrop& drop, std::function<void()> done);
    void announceLane(const std::string& sender);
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
