#pragma once
#include <QAudioFormat>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ivukit/voice/speech/ivu_level_tap.h"
#include "ivukit/voice/speech/ivu_pcm_sink.h"

class QAudioSink;
class QIODevice;

namespace vantorel {

// Plays the assistant's speech: 16-bit mono chunks become float samples fed
// to a QAudioSink on the desktop's sound server, back to back as they
// arrive. A chunk at another rate waits until the sink has played everything
// before it; the sink is then reopened at its rate. Measures the output level 512 frames
// at a time as the sink plays them and reports it at most 30 times a second,
// and none when playing stops; the sink is closed after 8 idle seconds.
// Lives on the GUI thread; stopAll may come from any thread.
class IvuAudioPlayer final : public QObject, public ivukit::IvuPCMSink {
public:
    using LevelCallback = std::function<void(std::optional<float>)>;
    explicit IvuAudioPlayer(LevelCallback onLevel, QObject* parent = nullptr);
    ~IvuAudioPlayer() override;

    // False when no output device could take the chunk. An empty chunk, or
    // one at a rate of 0 or less, is ignored (true).
    bool enqueue(std::vector<std::int16_t> pcm, double sampleRate) override;
    void stopAll() override;

    // Sample i / 32768.
    static std::vector<float> floatsOf(const std::vector<std::int16_t>& pcm);
    int openedRate() const { return rate_; }

private:
    LevelCallback onLevel_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* device_ = nullptr;  // the sink's push device
    int rate_ = 0;
    std::mutex mutex_;
    struct WaitingChunk {
        int rate = 0;
        std::vector<float> samples;
    };
    std::deque<char> pending_;          // float bytes at rate_ not yet taken by the sink
    std::deque<WaitingChunk> waiting_;  // chunks at another rate, after pending_
    std::uint64_t stops_ = 0;           // stopAll calls, so a rate switch under way drops its chunks
    ivukit::IvuLevelTap tap_;           // samples given to the sink, measured once played
    bool playing_ = false;
    QTimer feed_;
    QTimer idle_;

    bool open(int rate);
    static bool supported(int rate);
    // Once the sink has played all it was given, reopens it at the first
    // waiting chunk's rate and queues the chunks at that rate.
    void switchRateWhenPlayed();
    void feed();
    void stopNow();
};

}  // namespace vantorel
