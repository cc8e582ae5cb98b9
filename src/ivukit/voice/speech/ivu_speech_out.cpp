/*
 * Drives a speech sidecar over a line-based transport and routes its streamed audio into a PCM
 * sink. The public class only builds Operations and hands them to a shared Core, which queues them
 * and runs one at a time. pump takes the front, ensureStarted launches the sidecar and waits for
 * its hello, and run sends the speak request. onLine and onRequestEvent then react until a done,
 * cancelled, error or end event, when finish reports the result and pumps the next operation. A
 * session counter captured by every handler and timer makes a replaced transport's events
 * harmless, and an atomic cancel generation lets cancelAll mark speaks from any thread.
 */
#include "ivukit/voice/speech/ivu_speech_out.h"

#include <algorithm>

#include "ivukit/voice/sidecar/ivu_sidecar_protocol.h"

namespace ivukit {

namespace SidecarWire = IvuSidecarProtocol;

// Core is shared so that scheduler tasks and transport handlers can hold weak pointers and do
// nothing once it is gone.
struct IvuSpeechOut::Core : std::enable_shared_from_this<Core> {
    using StartDone = std::function<void(std::optional<IvuSpeechOutError>)>;
    // none means no sidecar, starting means waiting for the hello, ready means an idle sidecar,
    // and request means a speak is in flight.
    enum class Phase { none, starting, ready, request };
    struct Operation {
        bool isSpeak = true;
        std::string text;
        std::string voice;
        double speed = 1.0;
        // Holds the cancel generation read at call time. A speak whose generation no longer
        // matches was cancelled after it was called.
        std::uint64_t generation = 0;
        Done done;
        VoicesDone voicesDone;
    };

    MakeTransport makeTransport;
    std::shared_ptr<IvuPCMSink> sink;
    std::function<std::string()> locale;
    std::shared_ptr<qevkit::Scheduler> scheduler;
    Limits limits;

    std::unique_ptr<IvuSidecarTransport> transport;
    std::uint64_t session = 0;  // lines of an earlier sidecar are not ours
    Phase phase = Phase::none;
    std::set<std::string> helloVoices;
    std::uint64_t counter = 0;
    std::optional<std::string> currentId;
    // Atomic because cancelAll, which may run on any thread, increments it.
    std::atomic<std::uint64_t> cancelGeneration{0};
    std::optional<IvuUnavailable> lastUnavailable;

    std::deque<Operation> waiting;
    std::optional<Operation> current;  // holds the gate
    // Held only while phase is starting; completeStart takes it exactly once.
    StartDone startDone;
    // chunksGiven counts decoded chunks, and chunksPlayed counts those the sink accepted. The two
    // are compared when Done arrives.
    int chunksGiven = 0;
    int chunksPlayed = 0;
    // Set when the request timed out. From then on its events are ignored while the terminate
    // timer runs.
    bool silentTooLong = false;
    // One timeout task is shared by the hello and the request; 0 means none is pending.
    qevkit::Scheduler::TaskId deadline = 0;
    qevkit::Scheduler::TaskId terminateTimer = 0;

    void submit(Operation operation) {
        waiting.push_back(std::move(operation));
        pump();
    }

    void pump() {
        if (current || waiting.empty()) return;
        current = std::move(waiting.front());
        waiting.pop_front();
        // A speak cancelled while it waited fails without touching the sidecar. Worked example: a
        // speak takes generation 0, cancelAll raises the counter to 1, and pump then finishes it
        // as cancelled.
        if (current->isSpeak && cancelGeneration.load() != current->generation)
            return finish(IvuSpeechOutError::cancelled());
        // The callback runs at once for a ready sidecar, or later from the hello, the hello
        // timeout or the transport ending. A voices operation finishes once the start succeeds,
        // and its list is read from helloVoices.
        ensureStarted([this](std::optional<IvuSpeechOutError> error) {
            if (error) return finish(error);
            if (!current->isSpeak) return finish(std::nullopt);
            // The voice must be one the hello listed.
            if (!helloVoices.contains(current->voice))
                return finish(
                    IvuSpeechOutError::unavailable(IvuUnavailable::of(IvuUnavailable::Kind::voiceNotInstalled)));
            run();
        });
    }

    void finish(std::optional<IvuSpeechOutError> error) {
        // current is cleared before the callbacks run, so a callback that submits starts its
        // operation immediately. The trailing pump then finds the gate held.
        Operation operation = std::move(*current);
        current.reset();
        if (operation.isSpeak) {
            // A success clears the recorded reason, and an unavailable failure replaces it.
            // Cancelled and sidecar errors leave it as it was.
            if (!error) lastUnavailable.reset();
            if (error && error->kind == IvuSpeechOutError::Kind::unavailable) lastUnavailable = error->reason;
            if (operation.done) operation.done(error);
        } else if (operation.voicesDone) {
            if (error) {
                operation.voicesDone(std::nullopt, error);
            } else {
                // Because helloVoices is a std::set, the list comes out sorted and free of
                // duplicates.
                operation.voicesDone(std::vector<std::string>(helloVoices.begin(), helloVoices.end()), std::nullopt);
            }
        }
        pump();
    }

    void disarm() {
        if (deadline) scheduler->cancel(deadline);
        if (terminateTimer) scheduler->cancel(terminateTimer);
        deadline = terminateTimer = 0;
    }

    // Replaces any pending deadline. The task checks the session, so a deadline armed for a
    // torn-down sidecar does nothing. The member pointer lets the hello and the request share this
    // code.
    void arm(std::chrono::milliseconds limit, void (Core::*fire)()) {
        if (deadline) scheduler->cancel(deadline);
        std::weak_ptr<Core> weak = weak_from_this();
        const std::uint64_t armedFor = session;
        deadline = scheduler->postAfter(limit, [weak, armedFor, fire] {
            const auto core = weak.lock();
            if (!core || core->session != armedFor) return;
            core->deadline = 0;
            ((*core).*fire)();
        });
    }

    void reset() {
        // Incrementing the session first invalidates every handler and timer tied to the old
        // transport.
        ++session;
        disarm();
        transport.reset();  // the child is left to its own idle rule
        phase = Phase::none;
        helloVoices.clear();
        currentId.reset();
    }

    void ensureStarted(StartDone done) {
        // Only a ready sidecar with no exit status is reused; any other state tears down and
        // relaunches.
        if (transport && phase == Phase::ready && !transport->exitStatus()) return done(std::nullopt);
        reset();
        const auto notInstalled =
            IvuSpeechOutError::unavailable(IvuUnavailable::of(IvuUnavailable::Kind::voiceNotInstalled));
        transport = makeTransport();
        // A factory that yields no transport is reported as voiceNotInstalled.
        if (!transport) return done(notInstalled);
        std::weak_ptr<Core> weak = weak_from_this();
        const std::uint64_t ours = session;
        IvuSidecarTransport::Handlers handlers{[weak, ours](std::string line) {
                                                   if (const auto core = weak.lock(); core && core->session == ours)
                                                       core->onLine(line);
                                               },
                                               [weak, ours] {
                                                   if (const auto core = weak.lock(); core && core->session == ours)
                                                       core->onEnded();
                                               }};
        // A set result from start counts as a failed launch: the transport is dropped and the
        // caller hears voiceNotInstalled.
        if (transport->start(std::move(handlers))) {
            reset();
            return done(notInstalled);
        }
        if (!transport->send(SidecarWire::helloRequest())) {
            reset();
            return done(notInstalled);
        }
        phase = Phase::starting;
        // done waits for the hello, the hello timeout or the transport ending.
        startDone = std::move(done);
        arm(limits.helloLimit, &Core::onHelloSilent);
    }

    void completeStart(std::optional<IvuSpeechOutError> error) {
        StartDone done = std::move(startDone);
        // The moved-from function is nulled explicitly. Taking it out before the call lets a
        // callback that restarts store a new one.
        startDone = nullptr;
        if (done) done(error);
    }

    void onHelloSilent() {
        if (transport) transport->terminate();
        reset();
        completeStart(IvuSpeechOutError::unavailable(IvuUnavailable::of(IvuUnavailable::Kind::voiceNotInstalled)));
    }

    void run() {
        // Ids run "ivu-1", "ivu-2" and onward. counter survives reset, so ids stay unique across
        // sidecars.
        currentId = "ivu-" + std::to_string(++counter);
        phase = Phase::request;
        chunksGiven = chunksPlayed = 0;
        silentTooLong = false;
        if (sink) sink->prepare();
        // A failed write shows up as the end of the output.
        transport->send(SidecarWire::speakRequest(*currentId, locale ? locale() : "en", current->speed, current->text,
                                                  current->voice));
        // From here on, each matching event re-arms this deadline.
        arm(limits.requestLimit, &Core::onRequestSilent);
    }

    void onRequestSilent() {
        // After this the sidecar is asked to cancel, but its events are no longer handled. The
        // operation ends through the terminate timer or the transport ending, and whichever comes
        // first resets the session, which stops the other.
        silentTooLong = true;
        if (transport && currentId) transport->send(SidecarWire::cancelRequest(*currentId));
        std::weak_ptr<Core> weak = weak_from_this();
        const std::uint64_t armedFor = session;
        terminateTimer = scheduler->postAfter(limits.terminateGrace, [weak, armedFor] {
            const auto core = weak.lock();
            if (!core || core->session != armedFor) return;
            core->terminateTimer = 0;
            // The exit status is read before terminate; -1 stands in when there is none.
            const std::int32_t status = core->transport ? core->transport->exitStatus().value_or(-1) : -1;
            if (core->transport) core->transport->terminate();
            // reset runs before finish, so the next operation launches a fresh sidecar.
            core->reset();
            core->finish(IvuSpeechOutError::unavailable(IvuUnavailable::sidecarExited(status)));
        });
    }

    void endRequest(std::optional<IvuSpeechOutError> error) {
        disarm();
        currentId.reset();
        // The sidecar stays ready for the next operation, which finish then pumps.
        phase = Phase::ready;
        finish(error);
    }

    void onLine(const std::string& line) {
        const std::optional<SidecarWire::Event> event = SidecarWire::parseEvent(line);
        if (!event) return;
        // While starting, only a Hello matters and every other event is ignored.
        if (phase == Phase::starting) {
            const auto* hello = std::get_if<SidecarWire::Hello>(&*event);
            if (!hello) return;
            disarm();
            // A non-empty modelError means the sidecar cannot speak, so it is terminated and the
            // start fails.
            if (!hello->modelError.empty()) {
                transport->terminate();
                reset();
                return completeStart(
                    IvuSpeechOutError::unavailable(IvuUnavailable::of(IvuUnavailable::Kind::voiceNotInstalled)));
            }
            helloVoices = std::set<std::string>(hello->voices.begin(), hello->voices.end());
            phase = Phase::ready;
            return completeStart(std::nullopt);
        }
        // Lines arriving in none or ready, or after a timeout, are dropped.
        if (phase == Phase::request && !silentTooLong) onRequestEvent(*event);
    }

    void onRequestEvent(const SidecarWire::Event& event) {
        // Picks out the id of any event alternative that has an id member. Events without one give
        // null and are ignored.
        const std::string* id = std::visit(
            [](const auto& e) -> const std::string* {
                if constexpr (requires { e.id; })
                    return &e.id;
                else
                    return nullptr;
            },
            event);
        if (!id || !currentId || *id != *currentId) return;
        // Every matching event restarts the timeout, so requestLimit bounds the silence between
        // events, not the line's total length.
        arm(limits.requestLimit, &Core::onRequestSilent);
        // This turns false once a cancelAll has run since this speak was called.
        const bool stillWanted = cancelGeneration.load() == current->generation;
        if (const auto* chunk = std::get_if<SidecarWire::Chunk>(&event)) {
            // Chunks that arrive after a cancel, or that carry no audio, are skipped but still
            // count as activity.
            if (!stillWanted || !chunk->pcmBase64) return;
            std::optional<std::vector<std::int16_t>> pcm = SidecarWire::samples(*chunk->pcmBase64);
            if (!pcm) return;
            ++chunksGiven;
            if (sink && sink->enqueue(std::move(*pcm), chunk->sampleRate)) ++chunksPlayed;
            return;
        }
        if (std::holds_alternative<SidecarWire::Done>(event)) {
            // A Done that arrives after a cancel still reports cancelled.
            if (!stillWanted) return endRequest(IvuSpeechOutError::cancelled());
            // Speech that no device could play is not speech.
            if (chunksGiven > 0 && chunksPlayed == 0) return endRequest(IvuSpeechOutError::noAudioOutput());
            return endRequest(std::nullopt);
        }
        if (std::holds_alternative<SidecarWire::Cancelled>(event)) return endRequest(IvuSpeechOutError::cancelled());
        if (const auto* error = std::get_if<SidecarWire::Error>(&event)) {
            const SidecarWire::ErrorReading reading = SidecarWire::readError(error->code);
            // readError sorts a code into an unavailable reason or a plain sidecar code.
            if (reading.unavailable) return endRequest(IvuSpeechOutError::unavailable(*reading.unavailable));
            return endRequest(IvuSpeechOutError::sidecar(reading.sidecarCode));
        }
    }

    void onEnded() {
        // The status must be read before reset drops the transport.
        const std::int32_t status = transport ? transport->exitStatus().value_or(-1) : -1;
        const Phase was = phase;
        reset();
        const auto exited = IvuSpeechOutError::unavailable(IvuUnavailable::sidecarExited(status));
        // In none or ready, an end only tears down, and the next operation relaunches the sidecar.
        if (was == Phase::starting) completeStart(exited);
        if (was == Phase::request) finish(exited);
    }

    // Only a line called before the cancel is cancelled: one spoken since
    // (a new sample started right after its stop) has a newer generation.
    void sendCancelIfInFlight(std::uint64_t cancelledBelow) {
        if (currentId && transport && current && current->generation < cancelledBelow)
            transport->send(SidecarWire::cancelRequest(*currentId));
    }
};

IvuSpeechOut::IvuSpeechOut(MakeTransport makeTransport, std::shared_ptr<IvuPCMSink> sink,
                           std::function<std::string()> locale, std::shared_ptr<qevkit::Scheduler> scheduler,
                           Limits limits)
    : core_(std::make_shared<Core>()) {
    core_->makeTransport = std::move(makeTransport);
    core_->sink = std::move(sink);
    core_->locale = std::move(locale);
    core_->scheduler = std::move(scheduler);
    core_->limits = limits;
}

IvuSpeechOut::IvuSpeechOut(MakeTransport makeTransport, std::shared_ptr<IvuPCMSink> sink,
                           std::function<std::string()> locale, std::shared_ptr<qevkit::Scheduler> scheduler)
    : IvuSpeechOut(std::move(makeTransport), std::move(sink), std::move(locale), std::move(scheduler), Limits{}) {}

// reset invalidates the session so that pending timers and handlers do nothing. It does not call
// queued callbacks.
IvuSpeechOut::~IvuSpeechOut() { core_->reset(); }

void IvuSpeechOut::speakText(const std::string& text, const std::string& voice, double speed, Done done) {
    Core::Operation operation;
    operation.text = text;
    operation.voice = voice;
    operation.speed = speed;
    // Snapshot used later to tell whether a cancelAll came after this call.
    operation.generation = core_->cancelGeneration.load();
    operation.done = std::move(done);
    core_->submit(std::move(operation));
}

void IvuSpeechOut::voices(VoicesDone done) {
    Core::Operation operation;
    operation.isSpeak = false;
    operation.generation = core_->cancelGeneration.load();
    operation.voicesDone = std::move(done);
    core_->submit(std::move(operation));
}

void IvuSpeechOut::cancelAll() {
    // The sink stops immediately on the calling thread; the message to the sidecar is posted to
    // the scheduler.
    if (core_->sink) core_->sink->stopAll();
    // fetch_add returns the old value. Worked example: with the counter at 4 it becomes 5 and
    // cancelledBelow is 5, so speaks carrying 4 or less are cancelled while later ones carry 5.
    const std::uint64_t cancelledBelow = core_->cancelGeneration.fetch_add(1) + 1;
    std::weak_ptr<Core> weak = core_;
    core_->scheduler->post([weak, cancelledBelow] {
        if (const auto core = weak.lock()) core->sendCancelIfInFlight(cancelledBelow);
    });
}

std::optional<IvuUnavailable> IvuSpeechOut::lastUnavailable() const { return core_->lastUnavailable; }

void IvuSpeechOut::speak(const IvuLine& line, const std::string& voice, double speed,
                         std::function<void(std::optional<std::string> error)> done) {
    speakText(line.text, voice, speed, [done = std::move(done)](std::optional<IvuSpeechOutError> error) {
        if (!done) return;
        done(error ? std::optional<std::string>(error->text()) : std::nullopt);
    });
}

}  // namespace ivukit
