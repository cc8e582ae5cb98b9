#pragma once
#include <functional>
#include <optional>
#include <string>

#include "ivukit/wording/spoken/ivu_persona.h"

namespace ivukit {

// How one sample ended: spoken, or shown as a text instead.
struct IvuHearOutcome {
    enum class Kind { shown, spoken };
    Kind kind = Kind::spoken;
    std::string text;  // shown

    static IvuHearOutcome shown(std::string text) { return {Kind::shown, std::move(text)}; }
    static IvuHearOutcome spoken() { return {Kind::spoken, {}}; }
    bool operator==(const IvuHearOutcome&) const = default;
};

// An engine that can speak samples in a chosen voice: the voice runtime in
// the application, a recording speaker in tests.
class IvuAuditioning {
public:
    virtual ~IvuAuditioning() = default;
    // Why samples cannot be played now, as a sentence for the user; none
    // when they can.
    virtual std::optional<std::string> auditionOff() const = 0;
    // Speaks `text` in the cast's voice and speed; `done` runs once, on the
    // GUI thread, when speaking ended or was given up (possibly before this
    // returns).
    virtual void audition(const std::string& text, const IvuCast& cast, std::function<void(IvuHearOutcome)> done) = 0;
    // Cuts the sample being spoken.
    virtual void stopAudition() = 0;
};

}  // namespace ivukit
