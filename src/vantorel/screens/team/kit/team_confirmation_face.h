#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// An enrolled device that has not been confirmed on this computer, offered
// by a key share's confirmation. A device whose key changed since it was
// confirmed is listed to say so, never ticked.
struct TeamShareCandidate {
    std::string deviceId;
    std::string name;
    std::string fingerprint;
    bool keyChanged = false;
    bool operator==(const TeamShareCandidate&) const = default;
};

// What a guarded action's confirmation asks: its title, its confirming
// verb, its consequence, whether confirming destroys something, what it
// touches and, for a key share, the devices to tick.
struct TeamConfirmationRequest {
    std::string title;
    std::string verb;
    std::string consequence;
    bool destructive = false;
    std::optional<std::string> subject;
    bool listsDevices = false;
    std::vector<TeamShareCandidate> candidates;
    bool operator==(const TeamConfirmationRequest&) const = default;
};

// One device line of the dialog.
struct TeamConfirmationDevice {
    std::string deviceId;
    std::string objectName;  // "team-confirm-tick-" and the id's first 8 characters
    std::string name;
    std::string fingerprint;
    bool tickable = true;
    std::string tickLabel;  // the tick's words, or why the device gets nothing
    bool operator==(const TeamConfirmationDevice&) const = default;
};

// The dialog's words, in the order it shows them.
struct TeamConfirmationFace {
    std::string title;
    std::string message;  // the subject, an empty line, the consequence
    bool listsDevices = false;
    std::string devicesHeading;
    std::string devicesNote;  // under the list: what ticking does, or that nothing is left to confirm
    std::vector<TeamConfirmationDevice> devices;
    std::string verb;
    bool destructive = false;
    std::string cancel;
    bool operator==(const TeamConfirmationFace&) const = default;
};

TeamConfirmationFace teamConfirmationFace(const TeamConfirmationRequest& request);

// The ids of the devices that may be ticked, of those ticked, in the list's
// order: a changed key or an id the list does not hold is never passed on.
std::vector<std::string> tickedDevices(const TeamConfirmationFace& face, const std::vector<std::string>& ticked);

// The first 8 characters of an id (all of a shorter one).
std::string teamShortId(const std::string& id);

}  // namespace vantorel
