/*
 * Plays queued 16-bit PCM chunks on the sound server through libpulse's simple API, all from one
 * worker thread. enqueue converts the samples to floats and appends a Chunk under mutex_, then
 * wakes the worker. stopAll clears the queue and bumps the stops_ counter. run is started by the
 * constructor and joined by the destructor; it owns the only playback Stream, reopens it when a
 * chunk's rate differs, writes in small blocks while watching stops_ and ending_, and reports
 * levels through onLevel_, ending with nullopt. queue_, stops_, playing_ and ending_ are shared
 * and only touched under mutex_.
 */
#include "vantorel-audio/ivu_pulse_player.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>

#include "ivukit/voice/speech/ivu_level_meter.h"

namespace vantorel {
namespace {

// A tenth of a second of buffer on the server: a stop is heard soon after.
constexpr double kBufferSeconds = 0.1;
// Written a fiftieth of a second at a time, the stop looked at between.
constexpr int kBlocksPerSecond = 50;

// Sets only the target length and leaves the other buffer fields at -1 for the server to choose.
// At 24000 Hz the target is 2400 samples times 4 bytes, which is 9600 bytes. Returns null when no
// server answers or the stream is refused; the error code is dropped.
pa_simple* openStream(const std::optional<std::string>& server, int rate) {
    pa_sample_spec format{};
    format.format = PA_SAMPLE_FLOAT32LE;
    format.rate = static_cast<std::uint32_t>(rate);
    format.channels = 1;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(rate * kBufferSeconds) * sizeof(float);
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    return pa_simple_new(server ? server->c_str() : nullptr, "Vantorel", PA_STREAM_PLAYBACK, nullptr, "speech", &format,
                         nullptr, &attr, &error);
}

// The level meter's publish clock. steady_clock's epoch is arbitrary, so only differences between
// two readings mean anything.
double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The worker's handle, with the rate it was opened at. Rate 0 stands for no open stream, so after
// close the next chunk of any rate reopens it.
struct IvuPulsePlayer::Stream {
    pa_simple* handle = nullptr;
    int rate = 0;
    ~Stream() { close(); }
    void close() {
        if (handle) pa_simple_free(handle);
        handle = nullptr;
        rate = 0;
    }
};

// worker_ is the last member declared, so the thread starts only after the queue, mutex and flags
// it reads have been constructed.
IvuPulsePlayer::IvuPulsePlayer(LevelCallback onLevel, std::optional<std::string> server)
    : onLevel_(std::move(onLevel)), server_(std::move(server)), worker_([this] { run(); }) {}

IvuPulsePlayer::~IvuPulsePlayer() {
    {
        // Setting ending_ and emptying the queue under the lock makes run leave at its next check,
        // even from inside a chunk's block loop. join then waits until run returns and its local
        // Stream is freed.
        std::lock_guard lock(mutex_);
        ending_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

bool IvuPulsePlayer::reachable(const std::optional<std::string>& server) {
    // Any valid rate serves, because the stream is freed again at once.
    pa_simple* stream = openStream(server, 24000);
    if (!stream) return false;
    pa_simple_free(stream);
    return true;
}

bool IvuPulsePlayer::enqueue(std::vector<std::int16_t> pcm, double sampleRate) {
    // Empty input is accepted and dropped, and so is a rate that is zero or below. Writing !(rate
    // > 0) also catches NaN.
    if (pcm.empty() || !(sampleRate > 0)) return true;
    // 22050.4 becomes 22050. Chunks whose rounded rates differ make run reopen the stream.
    const int rate = static_cast<int>(std::lround(sampleRate));
    // The worker opens its own stream; this one only asks whether the server
    // takes one now, so a chunk nobody can play is refused at once.
    bool idle = false;
    {
        std::lock_guard lock(mutex_);
        idle = queue_.empty() && !playing_;
    }
    if (idle && !reachable(server_)) return false;
    Chunk chunk{rate, std::vector<float>(pcm.size())};
    // Dividing by 32768 maps -32768 to -1.0 and 32767 to about 0.99997.
    for (std::size_t i = 0; i < pcm.size(); ++i) chunk.samples[i] = static_cast<float>(pcm[i]) / 32768.0f;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(chunk));
    }
    wake_.notify_all();
    return true;
}

void IvuPulsePlayer::stopAll() {
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        // A counter rather than a flag: the worker compares it with its own copy, so a stop is
        // noticed however many times stopAll runs before the worker wakes.
        ++stops_;
    }
    wake_.notify_all();
}

void IvuPulsePlayer::run() {
    Stream stream;
    ivukit::IvuLevelMeter meter;
    // Called with the lock held, as `playing_` is.
    const auto ended = [&] {
        if (!playing_) return;
        playing_ = false;
        meter.reset();
        if (onLevel_) onLevel_(std::nullopt);
    };
    std::unique_lock lock(mutex_);
    // The last stop count the worker has acted on.
    std::uint64_t seen = stops_;
    while (!ending_) {
        if (stops_ != seen) {
            // Stopped: what the server still holds is dropped too.
            seen = stops_;
            if (playing_ && stream.handle) {
                // The lock is released around libpulse calls, which can block, so enqueue and
                // stopAll are not held up meanwhile.
                lock.unlock();
                int error = 0;
                pa_simple_flush(stream.handle, &error);
                lock.lock();
            }
            ended();
            continue;
        }
        if (queue_.empty()) {
            if (playing_) {
                // Everything given is written: it plays out, then the level ends.
                lock.unlock();
                int error = 0;
                // Drain blocks until the server has played what it holds. Afterwards a new stop or
                // a new chunk since the unlock means playback must not be marked as ended here.
                if (stream.handle) pa_simple_drain(stream.handle, &error);
                lock.lock();
                if (stops_ == seen && queue_.empty()) ended();
                continue;
            }
            // Sleeps until there is something to play, a stop, or shutdown.
            wake_.wait(lock, [&] { return ending_ || !queue_.empty() || stops_ != seen; });
            continue;
        }
        Chunk chunk = std::move(queue_.front());
        queue_.pop_front();
        // Set before unlocking so a concurrent enqueue sees playback as busy and skips its
        // reachable probe.
        playing_ = true;
        lock.unlock();
        // A new rate first drains the old stream so the earlier chunks play out. If the reopen
        // fails, the handle stays null and the rate stays 0.
        if (stream.rate != chunk.rate) {
            int error = 0;
            if (stream.handle) pa_simple_drain(stream.handle, &error);
            stream.close();
            stream.handle = openStream(server_, chunk.rate);
            if (stream.handle) stream.rate = chunk.rate;
        }
        if (stream.handle) {
            // rate / 50 samples is 20 ms, e.g. 480 samples at 24000 Hz. The max keeps the block at
            // 1 for rates below 50.
            const auto block = static_cast<std::size_t>(std::max(1, chunk.rate / kBlocksPerSecond));
            for (std::size_t at = 0; at < chunk.samples.size(); at += block) {
                {
                    std::lock_guard still(mutex_);
                    // Checked once per block, so a stop or shutdown takes effect within one block.
                    if (stops_ != seen || ending_) break;
                }
                const std::size_t count = std::min(block, chunk.samples.size() - at);
                const std::span<const float> samples(chunk.samples.data() + at, count);
                int error = 0;
                if (pa_simple_write(stream.handle, samples.data(), count * sizeof(float), &error) < 0) {
                    // A write error drops the stream; the null handle then leads to the clearing
                    // below.
                    stream.close();
                    break;
                }
                meter.ingest(samples, chunk.rate);
                if (const auto level = meter.publishIfDue(secondsNow()); level && onLevel_) onLevel_(*level);
            }
        }
        lock.lock();
        if (!stream.handle) {
            // The server went away: what waits cannot be played.
            queue_.clear();
            ended();
        }
    }
}

}  // namespace vantorel
