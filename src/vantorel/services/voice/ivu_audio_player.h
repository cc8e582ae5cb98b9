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
// to a QAudioSink on the desktop's sound server, reopened when the rate
// changes, back to back as they arrive. Measures the output level 512 frames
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
    std::deque<char> pending_;  // float bytes not yet taken by the sink
    ivukit::IvuLevelTap tap_;   // samples given to the sink, measured once played
    bool playing_ = false;
    QTimer feed_;
    QTimer idle_;

    bool open(int rate);
    void feed();
    void stopNow();
};

}  // namespace vantorel
