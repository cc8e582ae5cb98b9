/*
 * Runs the assistant console on the GUI thread: blocking work (settling the host lease, the
 * microphone readiness check, the fleet fact sheet) goes to parts_.worker, each result is posted
 * back through a weakly held scheduler, and it is applied only if the console, tracked by
 * QPointer, still exists. start installs the switchboard target, feeds spoken transcripts into a
 * one-at-a-time ask queue, ticks once, then makes the orb and begins a self-rescheduling loop.
 * Microphone facts flow from IvuMicConsent through the consent panel host's changed signal into
 * IvuConsoleState. IvuConsoleLauncher keeps the single console and hands it the application state
 * whether offer or launch comes first.
 */
#include "vantorel/services/assistant/ivu_console.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <array>
#include <mutex>
#include <string_view>

#include "ivukit-ui/console/mic/ivu_consent_panel_host.h"
#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivukit/personas/cast/ivu_voice_copy.h"
#include "ivukit/voice/listen/ivu_speech_in.h"
#include "ivukit/voice/posture/ivu_mic_posture.h"
#include "ivukit/voice/readiness/ivu_mic_consent.h"
#include "ivukit/voice/readiness/ivu_mic_readiness.h"
#include "ivukit/voice/runtime/ivu_listener_slot.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/services/assistant/ivu_console_orb_panel.h"
#include "vantorel/services/assistant/ivu_host.h"

namespace vantorel {

namespace {

// Gives the pages every thread's heap has free back to the system.
void trimFreedHeap() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

}  // namespace

// Plain concatenation: "/data/Vantorel" gives "/data/Vantorel/ivu"; a trailing slash on the input
// is kept, giving a doubled separator.
std::string ivuAssistantHome(const std::string& supportFolder) { return supportFolder + "/ivu"; }

// The host session and its clock; used only from one worker task at a time.
struct IvuConsole::SessionBox {
    // Declared before session because members initialise in declaration order: the lease and
    // session take *clock, and this shared pointer keeps that clock alive as long as the box.
    std::shared_ptr<const qevkit::Clock> clock;
    std::mutex mutex;
    ivukit::IvuHostSession session;

    // The box is held through a shared pointer that worker tasks capture, so it can outlive the
    // console that made it.
    SessionBox(const Parts& parts)
        : clock(parts.clock),
          session(ivukit::IvuHostLease(parts.assistantHome, parts.pid, parts.bundleId, parts.isAlive, *clock, 10.0),
                  parts.requestRelease, *clock) {}

    void letGo() {
        // The mutex serialises letGo and settle, which run from separate worker tasks.
        std::lock_guard guard(mutex);
        session.releaseRequested();
    }

    ivukit::IvuHostSession::Role settle() {
        std::lock_guard guard(mutex);
        session.tick();
        return session.role();
    }
};

// The console's receiver in the switchboard; holds the console weakly.
class IvuConsole::Target final : public ivukit::IvuHostTarget {
public:
    explicit Target(IvuConsole* console) : console_(console) {}
    void notify(const ivukit::IvuDrop& drop, std::function<void()> done) override {
        // With the console gone, done still runs so the switchboard's caller is not left waiting.
        if (!console_) return done();
        console_->receive(drop, std::move(done));
    }
    void laneMessage(const std::string& sender, std::function<void()> done) override {
        if (console_) console_->announceLane(sender);
        done();
    }

private:
    // Becomes null when the console is destroyed, while the switchboard may still hold this target
    // through its shared pointer.
    QPointer<IvuConsole> console_;
};

// The initialisers read parts_, which is declared first and so already holds the moved-in parts;
// facts_ falls back to a fresh box, and context_ wraps the base context with that box.
IvuConsole::IvuConsole(Parts parts, QObject* parent)
    : QObject(parent),
      parts_(std::move(parts)),
      facts_(parts_.facts ? parts_.facts : std::make_shared<IvuConsoleFactsBox>()),
      context_(std::make_shared<IvuConsoleContext>(parts_.context, facts_)),
      session_(std::make_shared<SessionBox>(parts_)) {
    // The consent gate reads and drives the microphone only through these callbacks; hasInput
    // stays false until the slot holds a speech input.
    ivukit::IvuMicConsent::Ears ears;
    ears.live = [this] { return micOpen(); };
    ears.hasInput = [this] { return parts_.slot && parts_.slot->held() != nullptr; };
    ears.startListening = [this] { startListening(); };
    ears.stopListening = [this] {
        if (parts_.posture) parts_.posture->stop();
    };
    mic_ = std::make_unique<ivukit::IvuMicConsent>(std::move(ears));
    ivukitui::IvuConsentPanelHost::Facts facts;
    facts.hosting = [this] { return state_.hosting(); };
    facts.hostElsewhere = [this] { return state_.hostElsewhere(); };
    facts.setupScript = [this] { return parts_.setupScript ? parts_.setupScript() : std::nullopt; };
    facts.posture = [this]() -> ivukit::IvuMicPosture& {
        // The views ask for the posture only of a console with a voice.
        if (!parts_.posture) std::abort();
        return *parts_.posture;
    };
    // host_ keeps a reference to *mic_, so mic_ has to be made before it.
    host_ = std::make_unique<ivukitui::IvuConsentPanelHost>(*mic_, std::move(facts));
    // Every microphone action and every fact the views read reaches the
    // published state through the host's one signal.
    connect(host_.get(), &ivukitui::IvuPanelHosting::changed, this, &IvuConsole::publishMic);
    // Hosting changes alter what the panel facts return, so they republish through the host, whose
    // changed signal then refreshes the microphone state.
    const auto tell = [this] { host_->publish(); };
    connect(&state_, &IvuConsoleState::hostingChanged, this, tell);
    connect(&state_, &IvuConsoleState::hostElsewhereChanged, this, tell);
    if (parts_.posture) {
        QPointer<IvuConsole> self(this);
        // The posture may fire after the console is gone, so self is checked; the destructor also
        // clears this hook.
        parts_.posture->onChange = [self] {
            if (self) self->host_->publish();
        };
    }
}

IvuConsole::~IvuConsole() {
    // The posture hook is cleared first so no change arrives mid-teardown; then the orb goes, any
    // pending loop pass is cancelled, the target is removed and the settings watch is stopped.
    if (parts_.posture) parts_.posture->onChange = nullptr;
    orbPanel_.reset();
    if (nextTick_) parts_.scheduler->cancel(*nextTick_);
    // target_ is set only by start, so only a started console uninstalls one.
    if (target_) switchboard().install(nullptr);
    if (explicitWatch_ && parts_.voice) parts_.voice->stopSettingsChanges(*explicitWatch_);
}

ivukit::IvuSwitchboard& IvuConsole::switchboard() {
    if (parts_.switchboard) return *parts_.switchboard;
    return IvuHost::process().switchboard();
}

// Exact, case-sensitive match against five fixed names; attach passes any other route the
// assistant asks to open to no one.
bool IvuConsole::isRoute(const std::string& name) {
    static constexpr std::array<std::string_view, 5> routes{"overview", "findings", "bylaw", "decisions", "team"};
    for (std::string_view route : routes)
        if (route == name) return true;
    return false;
}

void IvuConsole::start() {
    // Makes a second start a no-op.
    if (started_) return;
    started_ = true;
    target_ = std::make_shared<Target>(this);
    switchboard().install(target_);
    if (parts_.voice) parts_.voice->startWatchingSettings();
    QPointer<IvuConsole> self(this);
    // Every spoken question is asked, in order, one answer at a time.
    if (parts_.slot && parts_.ask) {
        // Each transcript joins heard_ and is asked at once if no answer is in progress.
        parts_.slot->onTranscript([self](const std::string& utterance) {
            if (self) self->heard(utterance);
        });
        // Chains onto any existing onThinking handler instead of replacing it; when thinking ends,
        // the next queued question is posted to the scheduler rather than asked from inside this
        // callback.
        auto before = parts_.ask->onThinking;
        parts_.ask->onThinking = [before, self, scheduler = parts_.scheduler](bool thinking) {
            if (before) before(thinking);
            if (!thinking)
                scheduler->post([self] {
                    if (self) self->askNextHeard();
                });
        };
    }
    refreshMicReadiness();
    // The microphone follows the application's language.
    ivukit::IvuLanguage::observe(l10n(), parts_.scheduler, [self] {
        // Returns false once the console is gone, true after each refresh.
        if (!self) return false;
        self->refreshMicReadiness();
        return true;
    });
    // The orb and the loop wait for this first tick, so the host role is applied before they
    // begin; the loop itself starts only after the first fleet read comes back.
    tick([self] {
        if (!self) return;
        if (self->parts_.voice && self->parts_.orbHotKeys)
            self->orbPanel_ =
                std::make_unique<IvuConsoleOrbPanel>(*self, self->parts_.assistantHome, *self->parts_.orbHotKeys);
        self->refreshFleetKind([self] {
            if (self) self->scheduleLoop();
        });
    });
}

qevkit::L10n& IvuConsole::l10n() const { return parts_.l10n ? *parts_.l10n : qevkit::L10n::shared(); }

ivukitui::IvuPanelHosting& IvuConsole::panelHost() const { return *host_; }

// Open means the posture has an owner; with no posture the microphone is never open.
bool IvuConsole::micOpen() const { return parts_.posture && parts_.posture->owner().has_value(); }

void IvuConsole::toggleMic() { host_->toggleMic(); }

void IvuConsole::micOff() { host_->micOff(); }

void IvuConsole::publishMic() {
    // Copies every microphone fact from the consent gate into the published state; it runs on each
    // changed signal from the host.
    state_.setMicReadiness(mic_->readiness());
    state_.setMicError(mic_->error());
    state_.setMicConsented(mic_->consented());
    state_.setShowingMicConsent(mic_->askingConsent());
}

void IvuConsole::setMicReadiness(ivukit::IvuMicReadiness readiness) {
    mic_->setReadiness(readiness);
    // The posture closes a microphone that is no longer ready; the settings
    // form reads the readiness from the runtime.
    if (parts_.posture) parts_.posture->setReady(readiness == ivukit::IvuMicReadiness::ready);
    // Order: the gate first, then the posture, which closes a microphone no longer ready, then the
    // runtime the settings form reads, and publishing last.
    if (parts_.voice) parts_.voice->setMicReadiness(readiness);
    host_->publish();
}

void IvuConsole::micStopped(const ivukit::IvuUnavailable& reason) {
    mic_->setError(l10n().t("vl.ivu.mic.off", {{"reason", ivukit::VoiceCopy::reasonWords(reason, l10n())}}));
    host_->publish();
}

void IvuConsole::refreshMicReadiness(std::function<void()> done) {
    // Each call takes a new number and only the answer whose number still equals micChecks_ is
    // applied: with checks 3 and 4 in flight, 3's answer arrives after 4 began and is dropped.
    const std::uint64_t check = ++micChecks_;
    const std::string language = ivukit::IvuLanguage::current(l10n());
    QPointer<IvuConsole> self(this);
    std::weak_ptr<qevkit::Scheduler> gui = parts_.scheduler;
    parts_.worker([ask = parts_.micReadiness, language, check, gui, self, done = std::move(done)]() mutable {
        // With no readiness test, the answer is needsSignedBuild.
        const ivukit::IvuMicReadiness readiness = ask ? ask(language) : ivukit::IvuMicReadiness::needsSignedBuild;
        auto scheduler = gui.lock();
        // With the scheduler gone, both the answer and done are dropped.
        if (!scheduler) return;
        scheduler->post([self, readiness, language, check, done = std::move(done)] {
            if (!self) return;
            // An answer overtaken by a later check is dropped.
            if (check == self->micChecks_) {
                self->setMicReadiness(readiness);
                auto& slot = self->parts_.slot;
                // The speech input is made only when ready and the slot is empty, so a later ready
                // check does not replace one already held.
                if (readiness == ivukit::IvuMicReadiness::ready && slot && !slot->held() &&
                    self->parts_.fillSpeechInput) {
                    self->parts_.fillSpeechInput(readiness, ivukit::IvuLanguage::listeningLocale(language));
                    self->host_->publish();
                }
            }
            // done runs for overtaken answers too.
            if (done) done();
        });
    });
}

void IvuConsole::startListening() {
    if (!parts_.posture) return;
    // What is heard so far shows in the composer while the user speaks.
    if (auto input = std::dynamic_pointer_cast<ivukit::IvuSpeechIn>(parts_.slot ? parts_.slot->held() : nullptr)) {
        QPointer<IvuConsole> self(this);
        input->onPartial = [self](const std::string& text) {
            if (!self || !self->parts_.ask) return;
            self->parts_.ask->draft = text;
            self->host_->publish();
        };
    }
    parts_.posture->startConversation();
}

void IvuConsole::heard(const std::string& utterance) {
    heard_.push_back(utterance);
    askNextHeard();
}

void IvuConsole::askNextHeard() {
    // Waits while an answer is in progress; the onThinking hook set in start calls back when it
    // ends. The front of heard_ is taken first, so questions go in the order they were heard.
    if (!parts_.ask || parts_.ask->isThinking() || heard_.empty()) return;
    const std::string question = std::move(heard_.front());
    heard_.pop_front();
    parts_.ask->ask(question, true);
    host_->publish();
}

void IvuConsole::scheduleLoop() {
    QPointer<IvuConsole> self(this);
    // The task id is kept so the destructor can cancel a pending pass.
    nextTick_ = parts_.scheduler->postAfter(
        std::chrono::duration_cast<std::chrono::milliseconds>(ivukit::IvuConsoleCadence::tick), [self] {
            if (self) self->loopPass();
        });
}

void IvuConsole::loopPass() {
    // The pass has fired, so its id is dropped and never cancelled later.
    nextTick_.reset();
    QPointer<IvuConsole> self(this);
    tick([self] {
        if (!self) return;
        // The cadence decides on each pass whether the fleet is reread; either way the next pass
        // is scheduled only after this one's work comes back, so passes never overlap.
        if (self->cadence_.countPass())
            self->refreshFleetKind([self] {
                if (self) self->scheduleLoop();
            });
        else
            self->scheduleLoop();
    });
}

void IvuConsole::tick(std::function<void()> done) {
    QPointer<IvuConsole> self(this);
    std::weak_ptr<qevkit::Scheduler> gui = parts_.scheduler;
    // The shared SessionBox is captured rather than the console, so the worker can settle the
    // lease even if the console is destroyed meanwhile.
    parts_.worker([session = session_, gui, self, done = std::move(done)]() mutable {
        const ivukit::IvuHostSession::Role role = session->settle();
        auto scheduler = gui.lock();
        if (!scheduler) return;
        scheduler->post([self, role, done = std::move(done)] {
            if (!self) return;
            self->applyRole(role);
            if (done) done();
        });
    });
}

void IvuConsole::applyRole(const ivukit::IvuHostSession::Role& role) {
    state_.setHosting(role.hosting);
    // The posture ends listening and silences speech while another speaks;
    // it is told on every tick.
    if (parts_.posture) parts_.posture->setHosting(role.hosting);
    const std::optional<std::string_view> key = ivukit::hostElsewhereKey(role);
    // The text comes from L10n::shared(); a role with no key clears the message.
    state_.setHostElsewhere(key ? std::optional(qevkit::L10n::shared().t(*key)) : std::nullopt);
}

void IvuConsole::releaseRequested() {
    // Done on a worker because letGo takes the session mutex that a settle may hold.
    parts_.worker([session = session_] { session->letGo(); });
}

void IvuConsole::refreshFleetKind(std::function<void()> done) {
    QPointer<IvuConsole> self(this);
    std::weak_ptr<qevkit::Scheduler> gui = parts_.scheduler;
    // The base context: the console's own facts are not gathered for this.
    parts_.worker([base = parts_.context, gui, self, done = std::move(done)]() mutable {
        // An empty string is passed for the sheet; with no base context the fleet reads as
        // neverOpened.
        const qevkit::HonestState::Kind kind =
            base ? ivukit::fleetKindOf(base->factSheet(std::string())) : qevkit::HonestState::Kind::neverOpened;
        // The sheet walked every review on this thread's heap and is gone:
        // hand its pages back, or each pass leaves them resident.
        trimFreedHeap();
        auto scheduler = gui.lock();
        if (!scheduler) return;
        scheduler->post([self, kind, done = std::move(done)] {
            if (!self) return;
            self->state_.setFleetKind(kind);
            // Emitted on every read, whether or not the kind changed.
            emit self->fleetKindRead(kind);
            if (done) done();
        });
    });
}

void IvuConsole::attach(IvuConsoleAttachment attachment) {
    // Makes attach take effect at most once per console.
    if (attached_) return;
    attached_ = true;
    attachment_ = std::move(attachment);
    if (attachment_.startNotifyDrain) attachment_.startNotifyDrain();
    if (parts_.ask && attachment_.openRoute) {
        auto open = attachment_.openRoute;
        // Only names that isRoute accepts reach openRoute.
        parts_.ask->onOpen = [open](const std::string& route) {
            if (isRoute(route)) open(route);
        };
    }
    facts_->install(attachment_.consoleFacts);
    // The choice at attach time goes to the corpus installer; followExplicitChoice records the
    // same value as seen, so only later changes reconcile.
    const std::optional<bool> chosen = parts_.voice ? parts_.voice->settings().explicitLanguage : std::nullopt;
    if (attachment_.installExplicitCorpus) attachment_.installExplicitCorpus(*explicitSync_, chosen);
    followExplicitChoice();
}

void IvuConsole::followExplicitChoice() {
    // Does nothing without a voice or once a watch is held.
    if (!parts_.voice || explicitWatch_) return;
    // Only a change of the explicit choice reaches the synchroniser: the
    // value as it is now, and saves of other settings, do not.
    explicitSeen_ = parts_.voice->settings().explicitLanguage;
    QPointer<IvuConsole> self(this);
    explicitWatch_ = parts_.voice->settingsChanges([self](const ivukit::IvuSettings& settings) {
        if (!self || settings.explicitLanguage == self->explicitSeen_) return;
        self->explicitSeen_ = settings.explicitLanguage;
        self->explicitSync_->reconcile(settings.explicitLanguage, false);
    });
}

// Every path runs done exactly once, including the lookup callback when the console is gone.
void IvuConsole::receive(const ivukit::IvuDrop& drop, std::function<void()> done) {
    // Another program speaks for the assistant: nothing is said here.
    if (!state_.hosting()) return done();
    // A drop that already carries plain facts, or an attachment without a lookup, is voiced at
    // once; otherwise the lookup fills in the plain facts first.
    if (drop.plain || !attachment_.plainLookup) {
        if (parts_.voice) parts_.voice->notify(drop);
        return done();
    }
    QPointer<IvuConsole> self(this);
    attachment_.plainLookup(drop.key, [self, drop, done = std::move(done)](std::optional<ivukit::IvuPlainFacts> facts) {
        // A copy is voiced; if the lookup finds nothing it goes out unchanged.
        ivukit::IvuDrop told = drop;
        if (facts) told.plain = std::move(facts);
        if (self && self->parts_.voice) self->parts_.voice->notify(told);
        done();
    });
}

void IvuConsole::announceLane(const std::string& sender) {
    // Only the hosting program speaks lane messages.
    if (state_.hosting() && parts_.voice) parts_.voice->announceLane(sender);
}

IvuConsoleLauncher& IvuConsoleLauncher::process() {
    // Function-local static, made on the first call and kept for the process.
    static IvuConsoleLauncher launcher;
    return launcher;
}

IvuConsole* IvuConsoleLauncher::launch(const std::function<std::unique_ptr<IvuConsole>()>& make) {
    // Later calls return the existing console and never run make.
    if (shared_) return shared_.get();
    shared_ = make();
    // A pending attachment is used only while its owner lives; either way it is then discarded.
    if (pending_ && pendingOwner_) shared_->attach(pending_());
    pending_ = nullptr;
    pendingOwner_.clear();
    QPointer<IvuConsole> console(shared_.get());
    // start is posted, so it runs on the scheduler after launch has returned.
    shared_->parts().scheduler->post([console] {
        if (console) console->start();
    });
    return shared_.get();
}

void IvuConsoleLauncher::offer(QObject* owner, std::function<IvuConsoleAttachment()> attachment) {
    // With a console present, attaches now and owner is not kept; attach itself ignores a repeat.
    if (shared_) return shared_->attach(attachment());
    pendingOwner_ = owner;
    // A later offer before launch replaces an earlier one.
    pending_ = std::move(attachment);
}

}  // namespace vantorel
