#pragma once
#include <functional>
#include <optional>
#include <string>

#include "ivukit/orb/binding/ivu_orb_changes.h"
#include "ivukit/orb/placement/ivu_orb_geometry.h"
#include "ivukit/voice/settings/ivu_settings.h"
#include "ivukit/voice/vocabulary/ivu_voice_state.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

// What the orb and its quick settings use of the voice runtime: the
// settings, the microphone, the voice and its caption, and the two writes.
class IvuOrbVoice {
public:
    virtual ~IvuOrbVoice() = default;
    virtual IvuSettings settings() const = 0;
    virtual bool micLive() const = 0;
    // The live relay's state, levels included.
    virtual IvuVoiceState liveVoice() const = 0;
    virtual IvuVoiceState voice() const = 0;
    virtual std::optional<std::string> caption() const = 0;
    // The active language id.
    virtual std::string locale() const = 0;
    // Silences the voice; an audition under way does not retry.
    virtual void stopSpeaking() = 0;
    // Adopts and saves a changed copy of the settings; while announcements
    // are silent the runtime also stops speech in progress.
    virtual void update(const std::function<void(IvuSettings&)>& change) = 0;
    // Sets the orb-visible wish and records the choice; never silences.
    virtual void setOrbVisible(bool visible) = 0;
    // Announced before any of the above changes, the live voice included.
    virtual IvuOrbChanges& changes() = 0;
};

// The orb's global chord (Control+Alt+K); held only by the voice host.
class IvuOrbChord {
public:
    virtual ~IvuOrbChord() = default;
    // False when the desktop refused it; nothing is then left installed.
    virtual bool registerChord() = 0;
    virtual void unregisterChord() = 0;
};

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

// The caption window beside the orb.
class IvuCaptionTarget {
public:
    virtual ~IvuCaptionTarget() = default;
    // `now` in seconds on the binding's clock.
    virtual void update(const std::optional<std::string>& line, bool speaking, const std::optional<IvuRect>& orbFrame,
                        double now) = 0;
    std::function<void()> mute = [] {};
    std::function<void()> open = [] {};
    std::function<void()> recheck = [] {};
};

}  // namespace ivukit
