/*
 * Builds the call detector's three reads over the PulseAudio protocol. Each read opens a fresh
 * PulseSession that connects on a private main loop, runs one or two introspection queries, and
 * disconnects when it goes out of scope. runUntil drives the loop under a two-second limit, and
 * wait turns a pa_operation into a bool. readPulseSources joins a server-info query for the
 * default source's name with the list of sources keyed by name. The returned lambdas copy `server`
 * and keep a failed read (nullopt or Kind::failed) apart from an answer that finds nothing.
 */
#include "vantorel-audio/pulse_call_probe.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdlib>
#include <map>

namespace vantorel {
namespace {

// One synchronous conversation with the sound server on a private main loop.
class PulseSession {
public:
    // Any failed step leaves ready_ false, and the destructor still releases whatever was created.
    explicit PulseSession(const std::optional<std::string>& server) {
        loop_ = pa_mainloop_new();
        if (!loop_) return;
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Vantorel call check");
        context_ = pa_context_new_with_proplist(pa_mainloop_get_api(loop_), "Vantorel call check", props);
        pa_proplist_free(props);
        if (!context_) return;
        // NOAUTOSPAWN keeps the check from starting a server when none runs. The connect only
        // begins the handshake; the wait below watches the context's state.
        if (pa_context_connect(context_, server ? server->c_str() : nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return;
        // READY gives true. A bad state (failed or terminated) or two seconds without READY gives
        // false.
        ready_ = runUntil([this] {
            const pa_context_state_t state = pa_context_get_state(context_);
            if (state == PA_CONTEXT_READY) return 1;
            return PA_CONTEXT_IS_GOOD(state) ? 0 : -1;
        });
    }
    // The context is disconnected and released before the loop it is attached to is freed.
    ~PulseSession() {
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_) pa_mainloop_free(loop_);
    }
    bool ready() const { return ready_; }
    pa_context* context() const { return context_; }

    // Iterates until `done` says 1 (true) or -1 (false), at most 2 s.
    template <class Done>
    bool runUntil(Done done) {
        // One deadline for the whole call, however many loop passes it takes.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < giveUp) {
            const int state = done();
            if (state != 0) return state > 0;
            // A non-blocking iterate dispatches anything already pending, and a negative result
            // ends the wait as false. Then prepare with a 50'000 µs (50 ms) timeout, poll and
            // dispatch wait for new events, so the deadline is checked at least every 50 ms or so.
            if (pa_mainloop_iterate(loop_, 0, nullptr) < 0) return false;
            pa_mainloop_prepare(loop_, 50'000);
            pa_mainloop_poll(loop_);
            pa_mainloop_dispatch(loop_);
        }
        return false;
    }
    // A null operation, meaning the request could not be sent, is false. If the operation is not
    // done within the deadline it is cancelled, so its callback cannot run later against the
    // caller's stack data.
    bool wait(pa_operation* operation) {
        if (!operation) return false;
        const bool ended = runUntil([operation] {
            const pa_operation_state_t state = pa_operation_get_state(operation);
            if (state == PA_OPERATION_DONE) return 1;
            return state == PA_OPERATION_RUNNING ? 0 : -1;
        });
        if (!ended) pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return ended;
    }

private:
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool ready_ = false;
};

// Maps each source name to its index and whether its state is RUNNING.
struct PulseSources {
    std::string defaultName;
    std::map<std::string, std::pair<std::uint32_t, bool>> byName;  // index, running
};

// Two queries in turn: server info for the default source name, then every source. Gives nullopt
// when either query fails or times out, or when the server-info callback got no info.
std::optional<PulseSources> readPulseSources(PulseSession& session) {
    PulseSources sources;
    struct ServerAnswer {
        PulseSources* sources;
        bool answered = false;
    } answer{&sources};
    const bool serverOk = session.wait(pa_context_get_server_info(
        session.context(),
        [](pa_context*, const pa_server_info* info, void* data) {
            auto* told = static_cast<ServerAnswer*>(data);
            if (info && info->default_source_name) told->sources->defaultName = info->default_source_name;
            // Records whether real info arrived. defaultName stays empty when the server reports
            // no default source.
            told->answered = info != nullptr;
        },
        &answer));
    if (!serverOk || !answer.answered) return std::nullopt;
    const bool listed = session.wait(pa_context_get_source_info_list(
        session.context(),
        [](pa_context*, const pa_source_info* info, int eol, void* data) {
            // The list callback runs one more time with eol set and no info to mark the end, and
            // that call is skipped.
            if (eol || !info) return;
            static_cast<PulseSources*>(data)->byName[info->name] = {info->index, info->state == PA_SOURCE_RUNNING};
        },
        &sources));
    if (!listed) return std::nullopt;
    return sources;
}

}  // namespace

ivukit::IvuCallDetector::Probe pulseCallProbe(std::optional<std::string> server) {
    using Detector = ivukit::IvuCallDetector;
    Detector::Probe probe;
    // Kind::failed means no session or no answer. Kind::none means there is no default name, or
    // the name is not among the listed sources. Otherwise the read gives the default source's
    // index.
    probe.defaultInput = [server]() -> Detector::DeviceRead {
        PulseSession session(server);
        if (!session.ready()) return {Detector::DeviceRead::Kind::failed, 0};
        const std::optional<PulseSources> sources = readPulseSources(session);
        if (!sources) return {Detector::DeviceRead::Kind::failed, 0};
        const auto found = sources->byName.find(sources->defaultName);
        if (sources->defaultName.empty() || found == sources->byName.end())
            return {Detector::DeviceRead::Kind::none, 0};
        return {Detector::DeviceRead::Kind::device, found->second.first};
    };
    // Looks up the source by index rather than by name. Gives nullopt when the read fails or no
    // listed source has that index.
    probe.runningSomewhere = [server](std::uint32_t device) -> std::optional<bool> {
        PulseSession session(server);
        if (!session.ready()) return std::nullopt;
        const std::optional<PulseSources> sources = readPulseSources(session);
        if (!sources) return std::nullopt;
        for (const auto& [name, entry] : sources->byName)
            if (entry.first == device) return entry.second;
        return std::nullopt;
    };
    // One entry for each source output, meaning each stream that records from a source.
    probe.processes = [server]() -> std::optional<std::vector<Detector::AudioProcess>> {
        PulseSession session(server);
        if (!session.ready()) return std::nullopt;
        std::vector<Detector::AudioProcess> processes;
        const bool listed = session.wait(pa_context_get_source_output_info_list(
            session.context(),
            [](pa_context*, const pa_source_output_info* info, int eol, void* data) {
                if (eol || !info) return;
                Detector::AudioProcess process;
                const char* pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
                // A missing property gives pid 0, and text that does not start with digits also
                // gives 0 through strtol.
                process.pid = pid ? static_cast<std::int32_t>(std::strtol(pid, nullptr, 10)) : 0;
                const char* binary = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
                // This family's programs by their binary; anyone else by its own name.
                if (binary) process.bundleId = std::string(binary) == "vantorel" ? "com.marquent.vantorel" : binary;
                // A corked output is paused, so it does not count as taking input.
                process.runningInput = !info->corked;
                // A source output records from exactly one source.
                process.inputDevices = std::vector<std::uint32_t>{info->source};
                static_cast<std::vector<Detector::AudioProcess>*>(data)->push_back(std::move(process));
            },
            &processes));
        if (!listed) return std::nullopt;
        return processes;
    };
    return probe;
}

}  // namespace vantorel
