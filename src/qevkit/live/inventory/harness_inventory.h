#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// One coding-agent harness: where it keeps its sessions and which of those
// folders exist. Present when any of them does.
struct HarnessPresence {
    std::string id;     // the agent surface's id; the row's identity
    std::string label;  // its display name
    std::vector<std::string> roots;
    std::vector<std::string> presentRoots;  // members of `roots` found on disk, in their order

    bool operator==(const HarnessPresence&) const = default;

    bool isPresent() const { return !presentRoots.empty(); }
    // The first present folder, else the first folder looked for, else "".
    std::string displayRoot() const;
};

// Which harnesses were installed when the snapshot was taken: one row per
// default agent surface, in the catalog's order. A snapshot never changes.
struct HarnessInventory {
    // Whether an entry exists at a path (links followed).
    using ExistenceProbe = std::function<bool(const std::string& path)>;

    std::vector<HarnessPresence> harnesses;
    TimePoint capturedAt = neverCaptured();

    bool operator==(const HarnessInventory&) const = default;

    // The value before the first capture: no rows, captured in the distant past.
    static HarnessInventory empty() { return {}; }
    static constexpr TimePoint neverCaptured() { return TimePoint::min(); }
    bool wasCaptured() const { return capturedAt > neverCaptured(); }

    // One existence test per expected folder; never fails. Without a probe
    // the real file system answers.
    static HarnessInventory capture(const std::string& home, TimePoint now, const ExistenceProbe& exists = {});

    std::int64_t presentCount() const;
    // "3 of 19 harnesses detected on this computer", counts in the app's locale.
    std::string summaryLine() const;
};

}  // namespace qevkit
