/*
 * Captures 16 kHz mono 16-bit microphone audio from a PulseAudio server on a threaded main loop.
 * start builds a Capture with the loop, context and record stream, waits up to two seconds each
 * for the context and then the stream to become ready, and refuses a source that monitors an
 * output. Only then does it store the Capture and set running_; any earlier failure returns false,
 * and the Capture's destructor tears down whatever was made. The stream's read callback runs on
 * the server's thread and turns bytes into samples for onFrames. Its state callback clears
 * running_ when the stream fails or ends, and stop clears running_ and destroys the Capture.
 */
#include "vantorel-audio/ivu_pulse_mic_engine.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <thread>
#include <vector>

namespace vantorel {

struct IvuPulseMicEngine::Capture {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    IvuMicEngine::Frames onFrames;
    std::atomic<bool>* running = nullptr;
    std::vector<std::int16_t> frames;
    bool oddByte = false;
    std::uint8_t carried = 0;

    // The loop is stopped first so that no callback runs during teardown; the stream goes before
    // the context, and the loop is freed last.
    ~Capture() {
        if (loop) pa_threaded_mainloop_stop(loop);
        if (stream) {
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop) pa_threaded_mainloop_free(loop);
    }

    // Polls `settled` under the loop's lock: 1 done, -1 failed, 0 not yet;
    // gives up after two seconds.
    template <class Settled>
    bool waitFor(Settled settled) {
        // Holds the loop lock only while settled runs and sleeps 5 ms between tries, so the loop
        // thread can make progress.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (true) {
            pa_threaded_mainloop_lock(loop);
            const int state = settled();
            pa_threaded_mainloop_unlock(loop);
            if (state != 0) return state > 0;
            if (std::chrono::steady_clock::now() >= giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Whether the stream's source is the monitor of an output (a desktop
    // without a microphone offers one as its default source): listening to
    // it would hear the speakers. Unknown counts as a monitor.
    bool monitorSource() {
        // monitor starts true, so a query that ends without info counts as a monitor.
        struct Answer {
            bool answered = false;
            bool monitor = true;
        } answer;
        pa_threaded_mainloop_lock(loop);
        pa_operation* operation = pa_context_get_source_info_by_index(
            context, pa_stream_get_device_index(stream),
            [](pa_context*, const pa_source_info* info, int eol, void* data) {
                auto* told = static_cast<Answer*>(data);
                // The callback runs once for the source's info and then once more with eol set,
                // which marks the answer complete.
                if (eol || !info) {
                    told->answered = true;
                    return;
                }
                told->monitor = info->monitor_of_sink != PA_INVALID_INDEX;
            },
            &answer);
        pa_threaded_mainloop_unlock(loop);
        // A query that could not be made counts as a monitor.
        if (!operation) return true;
        const bool done = waitFor([&answer, operation] {
            // An operation that ends without an answer gives -1, so the result is "not done",
            // which counts as a monitor.
            if (answer.answered) return 1;
            return pa_operation_get_state(operation) == PA_OPERATION_RUNNING ? 0 : -1;
        });
        pa_threaded_mainloop_lock(loop);
        // Cancelling on timeout before the unref keeps the callback from writing into the local
        // answer after this returns.
        if (!done) pa_operation_cancel(operation);
        pa_operation_unref(operation);
        pa_threaded_mainloop_unlock(loop);
        return !done || answer.monitor;
    }

    // On the sound server's thread.
    void read() {
        const void* data = nullptr;
        std::size_t bytes = 0;
        // An error returns without dropping the fragment. A fragment with bytes but no data is a
        // hole and is dropped without making samples.
        while (pa_stream_readable_size(stream) > 0) {
            if (pa_stream_peek(stream, &data, &bytes) < 0) return;
            if (bytes == 0) return;
            if (data) take(static_cast<const std::uint8_t*>(data), bytes);
            pa_stream_drop(stream);
        }
    }
    // Pairs bytes little-endian, reusing the frames buffer. A fragment of 3 bytes gives one sample
    // and carries the third byte, which becomes the low byte of the next fragment's first sample.
    void take(const std::uint8_t* bytes, std::size_t count) {
        frames.clear();
        std::size_t at = 0;
        if (oddByte && count > 0) {
            frames.push_back(static_cast<std::int16_t>(carried | (bytes[0] << 8)));
            oddByte = false;
            at = 1;
        }
        for (; at + 1 < count; at += 2) frames.push_back(static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8)));
        if (at < count) {
            carried = bytes[at];
            oddByte = true;
        }
        if (!frames.empty() && onFrames) onFrames(frames);
    }
};

IvuPulseMicEngine::IvuPulseMicEngine(std::optional<std::string> server) : server_(std::move(server)) {}

IvuPulseMicEngine::~IvuPulseMicEngine() { stop(); }

bool IvuPulseMicEngine::start(Frames onFrames) {
    // Any earlier capture is torn down before a new one is built.
    stop();
    auto capture = std::make_unique<Capture>();
    capture->onFrames = std::move(onFrames);
    capture->running = &running_;
    capture->loop = pa_threaded_mainloop_new();
    if (!capture->loop) return false;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Vantorel");
    capture->context =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(capture->loop), "Vantorel microphone", props);
    pa_proplist_free(props);
    if (!capture->context) return false;
    // NOAUTOSPAWN keeps a server from being started; no server name means the default server.
    if (pa_context_connect(capture->context, server_ ? server_->c_str() : nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    // From here on the loop thread runs callbacks, so the stream below is set up under the loop's
    // lock.
    if (pa_threaded_mainloop_start(capture->loop) < 0) return false;
    Capture* raw = capture.get();
    const bool connected = raw->waitFor([raw] {
        const pa_context_state_t state = pa_context_get_state(raw->context);
        if (state == PA_CONTEXT_READY) return 1;
        return PA_CONTEXT_IS_GOOD(state) ? 0 : -1;
    });
    if (!connected) return false;
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, 16000, 1};
    pa_threaded_mainloop_lock(raw->loop);
    // Echo cancellation where the server offers it, so that the assistant
    // does not hear itself; without it capture goes on as it is. (The
    // "phone" role would ask for it too, but would pause the user's music.)
    pa_proplist* streamProps = pa_proplist_new();
    pa_proplist_sets(streamProps, PA_PROP_FILTER_WANT, "echo-cancel");
    raw->stream = pa_stream_new_with_proplist(raw->context, "Vantorel listening", &sampleFormat, nullptr, streamProps);
    pa_proplist_free(streamProps);
    bool asked = false;
    if (raw->stream) {
        pa_stream_set_read_callback(
            raw->stream, [](pa_stream*, std::size_t, void* data) { static_cast<Capture*>(data)->read(); }, raw);
        pa_stream_set_state_callback(
            raw->stream,
            [](pa_stream* stream, void* data) {
                // A source that goes away ends the capture.
                const pa_stream_state_t state = pa_stream_get_state(stream);
                if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
                    static_cast<Capture*>(data)->running->store(false);
            },
            raw);
        // About a twentieth of a second a fragment.
        const pa_buffer_attr attr{static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                                  static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1), 1600};
        // No device name records from the server's default source.
        asked = pa_stream_connect_record(raw->stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY) >= 0;
    }
    pa_threaded_mainloop_unlock(raw->loop);
    if (!asked) return false;
    const bool opened = raw->waitFor([raw] {
        const pa_stream_state_t state = pa_stream_get_state(raw->stream);
        if (state == PA_STREAM_READY) return 1;
        return PA_STREAM_IS_GOOD(state) ? 0 : -1;
    });
    // A stream that does not open, or a monitor source, makes start fail, and the Capture is
    // destroyed when start returns.
    if (!opened || raw->monitorSource()) return false;
    capture_ = std::move(capture);
    // running_ is set only after capture_ holds the live Capture.
    running_ = true;
    return true;
}

void IvuPulseMicEngine::stop() {
    running_ = false;
    capture_.reset();
}

// Runs a full start with a callback that discards its frames and then stops; true only if every
// step passed, including the monitor check.
bool IvuPulseMicEngine::captureDeviceOpens(std::optional<std::string> server) {
    IvuPulseMicEngine engine(std::move(server));
    const bool opened = engine.start([](std::span<const std::int16_t>) {});
    engine.stop();
    return opened;
}

}  // namespace vantorel
