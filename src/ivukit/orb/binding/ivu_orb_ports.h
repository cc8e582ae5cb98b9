#pragma once
#include <functional>
#include <optional>
#include <string>

#include "ivukit/orb/placement/ivu_orb_geometry.h"
#include "ivukit/voice/vocabulary/ivu_orb_size.h"
#include "ivukit/voice/vocabulary/ivu_voice_state.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

// Everything the orb window shows, in one push.
struct IvuOrbPanelInput {
    bool orbVisible = true;
    bool micLive = false;
    bool hosting = false;
    IvuVoiceState voice;
    std::optional<qevkit::HonestState::Kind> state;
    IvuOrbSize size = IvuOrbSize::medium;
    bool operator==(const IvuOrbPanelInput&) const = default;
};

// The orb window's controller as the binding drives it.
class IvuOrbPanelTarget {
public:
    virtual ~IvuOrbPanelTarget() = default;
    virtual void update(const IvuOrbPanelInput& input) = 0;
    // The window's frame (y up) while it is visible.
    virtual std::optional<IvuRect> orbFrame() const = 0;
    // What a click on the orb does.
    virtual void open() = 0;
};

// The caption window beside the orb; its owner sets the three actions.
class IvuCaptionTarget {
public:
    virtual ~IvuCaptionTarget() = default;
    // `now` in seconds on the owner's clock.
    virtual void update(const std::optional<std::string>& line, bool speaking, const std::optional<IvuRect>& orbFrame,
                        double now) = 0;
    std::function<void()> mute = [] {};
    std::function<void()> open = [] {};
    std::function<void()> recheck = [] {};
};

}  // namespace ivukit
