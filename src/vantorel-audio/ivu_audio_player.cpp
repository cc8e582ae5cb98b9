/*
 * Feeds a push-mode QAudioSink from a byte queue. enqueue converts 16-bit chunks to float and
 * either appends them to pending_ at the sink's rate or parks them in waiting_. The 10 ms feed_
 * timer writes as much of pending_ as the sink accepts, reopens at a new rate once the sink is
 * idle and empty, and reports levels from tap_. mutex_ guards the queues, tap_, playing_ and
 * stops_ because stopAll may run on another thread, while the sink, device and timers are used
 * only on the object's thread. When playback drains, idle_ stops the sink after 8 seconds unless
 * new audio has arrived.
 */
#include "vantorel-audio/ivu_audio_player.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>
#include <cmath>
#include <cstring>

namespace vantorel {
namespace {

constexpr int kFeedMilliseconds = 10;
constexpr int kIdleStopMilliseconds = 8000;

}  // namespace

IvuAudioPlayer::IvuAudioPlayer(LevelCallback onLevel, QObject* parent) : QObject(parent), onLevel_(std::move(onLevel)) {
    feed_.setInterval(kFeedMilliseconds);
    connect(&feed_, &QTimer::timeout, this, &IvuAudioPlayer::feed);
    idle_.setSingleShot(true);
    idle_.setInterval(kIdleStopMilliseconds);
    // Skips closing when anything is queued or waiting, or when there is no sink. sink_ is only
    // stopped, not destroyed; clearing device_ makes the next open build a new one.
    connect(&idle_, &QTimer::timeout, this, [this] {
        std::lock_guard lock(mutex_);
        if (!pending_.empty() || !waiting_.empty() || !sink_) return;
        sink_->stop();
        device_ = nullptr;
    });
}

IvuAudioPlayer::~IvuAudioPlayer() {
    if (sink_) sink_->stop();
}

// Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
std::vector<float> IvuAudioPlayer::floatsOf(const std::vector<std::int16_t>& pcm) {
    std::vector<float> out(pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i) out[i] = static_cast<float>(pcm[i]) / 32768.0f;
    return out;
}

namespace {

QAudioFormat playerFormat(int rate) {
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    return format;
}

}  // namespace

bool IvuAudioPlayer::supported(int rate) {
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    return !output.isNull() && output.isFormatSupported(playerFormat(rate));
}

bool IvuAudioPlayer::open(int rate) {
    // Reuses the sink only when it is open at the same rate with a live device; otherwise the old
    // sink is stopped before a new one replaces it.
    if (sink_ && rate == rate_ && device_) return true;
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) return false;
    const QAudioFormat format = playerFormat(rate);
    if (!output.isFormatSupported(format)) return false;
    if (sink_) sink_->stop();
    sink_ = std::make_unique<QAudioSink>(output, format);
    device_ = sink_->start();
    // A null push device or an OpenError both count as failure, and the sink is dropped so that
    // later calls treat it as closed.
    if (!device_ || sink_->error() == QAudio::OpenError) {
        sink_.reset();
        device_ = nullptr;
        return false;
    }
    rate_ = rate;
    std::lock_guard lock(mutex_);
    tap_.restart(rate);
    return true;
}

bool IvuAudioPlayer::enqueue(std::vector<std::int16_t> pcm, double sampleRate) {
    // Ignored chunks return true, so the caller does not take them as an output failure.
    if (pcm.empty() || !(sampleRate > 0)) return true;
    const int rate = static_cast<int>(std::lround(sampleRate));
    bool later = false;
    if (sink_ && device_) {
        // Behind a chunk that waits, even one at the sink's rate waits.
        std::lock_guard lock(mutex_);
        // For example, while a 24000 Hz sink is playing, a 16000 Hz chunk waits; a later 24000 Hz
        // chunk then waits behind it too, so the order is kept.
        later = !waiting_.empty() || (rate != rate_ && (playing_ || !pending_.empty()));
    }
    if (later) {
        // Reopening now would cut what the sink holds and play the rest of
        // the queue at the wrong rate: the chunk waits its turn.
        if (!supported(rate)) return false;
        {
            std::lock_guard lock(mutex_);
            waiting_.push_back({rate, floatsOf(pcm)});
            // Keeps playing_ set so that feed does not treat the sink as drained while chunks
            // wait.
            playing_ = true;
        }
        idle_.stop();
        if (!feed_.isActive()) feed_.start();
        return true;
    }
    // Nothing plays at another rate, so opening here may reopen the sink directly at the chunk's
    // rate.
    if (!open(rate)) return false;
    const std::vector<float> samples = floatsOf(pcm);
    {
        std::lock_guard lock(mutex_);
        const char* bytes = reinterpret_cast<const char*>(samples.data());
        pending_.insert(pending_.end(), bytes, bytes + samples.size() * sizeof(float));
        tap_.queued(samples);
        playing_ = true;
    }
    idle_.stop();
    // Writes at once instead of waiting up to 10 ms for the first tick.
    feed();
    if (!feed_.isActive()) feed_.start();
    return true;
}

void IvuAudioPlayer::switchRateWhenPlayed() {
    std::vector<WaitingChunk> next;
    std::uint64_t stops = 0;
    {
        std::lock_guard lock(mutex_);
        // Switches only when chunks wait, pending_ is empty and the sink is idle, so everything
        // already given to it has been played.
        if (waiting_.empty() || !pending_.empty() || sink_->state() != QAudio::IdleState) return;
        const int rate = waiting_.front().rate;
        // Moves just the leading run at one rate: if 16000, 16000 and 24000 Hz chunks are waiting,
        // the first two move and the 24000 Hz chunk stays waiting.
        while (!waiting_.empty() && waiting_.front().rate == rate) {
            next.push_back(std::move(waiting_.front()));
            waiting_.pop_front();
        }
        // open runs outside the lock; if stopAll bumps stops_ meanwhile, the comparison after it
        // discards the chunks taken here.
        stops = stops_;
    }
    const bool opened = open(next.front().rate);
    std::lock_guard lock(mutex_);
    if (stops != stops_) return;
    if (!opened) {
        // No output takes the rate any more: what waits cannot be played.
        waiting_.clear();
        return;
    }
    for (const WaitingChunk& chunk : next) {
        const char* bytes = reinterpret_cast<const char*>(chunk.samples.data());
        pending_.insert(pending_.end(), bytes, bytes + chunk.samples.size() * sizeof(float));
        tap_.queued(chunk.samples);
    }
}

void IvuAudioPlayer::feed() {
    if (!sink_ || !device_) return;
    switchRateWhenPlayed();
    // Reached when the reopen left no sink or no device. Everything queued is dropped, feeding
    // stops and the level is cleared.
    if (!sink_ || !device_) {
        // The sink could not be reopened at the next chunk's rate.
        {
            std::lock_guard lock(mutex_);
            pending_.clear();
            waiting_.clear();
            playing_ = false;
        }
        feed_.stop();
        if (onLevel_) onLevel_(std::nullopt);
        return;
    }
    bool drained = false;
    std::optional<float> due;
    {
        std::lock_guard lock(mutex_);
        // Writes whole floats only: with 1030 bytes free, take is 1028, capped at pending_'s size.
        // A write may take fewer bytes, and only those are erased; a write of nothing ends the
        // loop.
        qint64 free = sink_->bytesFree();
        while (free >= static_cast<qint64>(sizeof(float)) && !pending_.empty()) {
            const qint64 take = std::min<qint64>(free - free % sizeof(float), static_cast<qint64>(pending_.size()));
            std::vector<char> block(pending_.begin(), pending_.begin() + take);
            const qint64 written = device_->write(block.data(), take);
            if (written <= 0) break;
            pending_.erase(pending_.begin(), pending_.begin() + written);
            free -= written;
        }
        // What the sink has played so far, in frames of this rate.
        const auto playedFrames =
            static_cast<std::uint64_t>(sink_->processedUSecs()) * static_cast<std::uint64_t>(rate_) / 1'000'000u;
        if (playing_) due = tap_.played(playedFrames);
        // Drained means nothing pending or waiting and the sink idle after playing; only then do
        // the level reports end and the idle countdown begin.
        drained = pending_.empty() && waiting_.empty() && playing_ && sink_->state() == QAudio::IdleState;
        if (drained) {
            playing_ = false;
            tap_.stop();
            due.reset();
        }
    }
    // The callbacks run outside the lock.
    if (onLevel_ && due) onLevel_(*due);
    if (drained) {
        feed_.stop();
        if (onLevel_) onLevel_(std::nullopt);
        idle_.start();
    }
}

// The sink is reset and started again at the same rate, so the player stays open. The tap
// restarts, and stops_ makes any rate switch under way discard its chunks.
void IvuAudioPlayer::stopNow() {
    {
        std::lock_guard lock(mutex_);
        pending_.clear();
        waiting_.clear();
        ++stops_;
        playing_ = false;
        tap_.restart(rate_);
    }
    feed_.stop();
    if (sink_) {
        sink_->reset();
        device_ = sink_->start();
    }
    if (onLevel_) onLevel_(std::nullopt);
}

void IvuAudioPlayer::stopAll() {
    // On the object's own thread this stops at once. From another thread it clears the queues
    // under the lock immediately and posts the sink reset to the object's thread, because the sink
    // and the timers are used only there.
    if (QThread::currentThread() == thread()) return stopNow();
    {
        std::lock_guard lock(mutex_);
        pending_.clear();  // nothing more is fed from here on
        waiting_.clear();
        ++stops_;
    }
    QMetaObject::invokeMethod(
        this, [this] { stopNow(); }, Qt::QueuedConnection);
}

}  // namespace vantorel
