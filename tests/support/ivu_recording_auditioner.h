#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ivukit/voice/runtime/ivu_voice_runtime.h"

namespace testsupport {

// A speaker for the cast picker's samples at the machine's edge: it records
// every sample asked for and every stop, and each sample ends only when the
// test ends it.
class IvuRecordingAuditioner final : public ivukit::IvuAuditioning {
public:
    std::optional<std::string> auditionOff() const override { return off; }
    void audition(const std::string& text, const ivukit::IvuCast& cast,
                  std::function<void(ivukit::IvuHearOutcome)> done) override {
        spoken.push_back(text + "@" + cast.voice);
        pending.push_back(std::move(done));
    }
    void stopAudition() override { ++stops; }
    // Ends the oldest sample still speaking.
    void end(ivukit::IvuHearOutcome outcome = ivukit::IvuHearOutcome::spoken()) {
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(std::move(outcome));
    }

    std::optional<std::string> off;
    std::vector<std::string> spoken;
    std::vector<std::function<void(ivukit::IvuHearOutcome)>> pending;
    int stops = 0;
};

}  // namespace testsupport
