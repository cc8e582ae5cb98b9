#pragma once
#include <memory>
#include <string>

#include "qevkit/live/readers/live_monitor.h"

namespace qevkit {
class Config;
}  // namespace qevkit

namespace vantorel {

// The transcript readers a refresh service keeps from one scan to the next,
// so what they learnt of unchanged files carries over, and the live monitor
// each scan starts from: the user's provider folder and active window, the
// home folder and the session cap.
struct LiveScanReaders {
    std::shared_ptr<qevkit::LiveTranscriptReader> transcripts = std::make_shared<qevkit::LiveTranscriptReader>();
    std::shared_ptr<qevkit::TranscriptPathAttributor> attribution =
        std::make_shared<qevkit::TranscriptPathAttributor>();

    qevkit::LiveMonitor monitor(const qevkit::Config& config, const std::string& home) const;
};

}  // namespace vantorel
