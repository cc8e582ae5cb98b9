#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"

namespace ivukit {

// Which process carries the assistant's microphone and voice: the one that
// holds `host.lease` in the assistant folder. Taken by exclusive creation,
// reclaimed from a holder that is gone (or a file unreadable past a grace),
// given up by deleting it. Keeps nothing in memory: every call looks at the
// file afresh. Never throws.
class IvuHostLease {
public:
    static constexpr std::string_view consoleBundleId = "com.marquent.vantorel";
    // The session-bus signal that asks the holder to let go.
    static constexpr std::string_view releaseSignalPath = "/com/zephraai/Vantorel/Ivu";
    static constexpr std::string_view releaseSignalInterface = "com.zephraai.Vantorel.Ivu";
    static constexpr std::string_view releaseSignalName = "ReleaseHost";
    static constexpr std::size_t kMaxBytes = 65536;

    struct Holder {
        std::int32_t pid = 0;
        std::string bundleId;
        qevkit::TimePoint startedAt;  // whole seconds
        bool operator==(const Holder&) const = default;
        // {"bundleId":...,"pid":...,"startedAt":"2026-03-01T08:15:00Z"}
        std::string encoded() const;
        // All three keys; a date with fractional seconds fails.
        static std::optional<Holder> decode(std::string_view bytes);
    };

    struct Outcome {
        enum class Kind { heldBy, acquired, unreadable };
        Kind kind = Kind::unreadable;
        std::optional<Holder> holder;  // heldBy
        static Outcome acquired() { return {Kind::acquired, std::nullopt}; }
        static Outcome unreadable() { return {Kind::unreadable, std::nullopt}; }
        static Outcome heldBy(Holder h) { return {Kind::heldBy, std::move(h)}; }
        bool operator==(const Outcome&) const = default;
    };

    // Whether the holder named in a lease still runs: its process lives and
    // did not start after the lease was written (a reused process id).
    using IsAlive = std::function<bool(const Holder&)>;

    IvuHostLease(std::string directory, std::int32_t pid, std::string bundleId, IsAlive isAlive,
                 const qevkit::Clock& clock, double corruptGrace);

    Outcome acquire() const;
    bool holdsLease() const;
    // True when this process held the lease and the file was deleted.
    bool release() const;
    bool shouldAskToRelease(const Holder& holder) const;
    const std::string& fileName() const { return file_; }
    const std::string& bundleId() const { return bundleId_; }

    // The null signal reaches the process (or is refused only for lack of
    // permission); false for 0 and below.
    static bool processIsAlive(std::int32_t pid);
    // When the process started, from /proc (whole seconds); none when gone.
    static std::optional<qevkit::TimePoint> processStartTime(std::int32_t pid);
    // The standard liveness: alive, and started no later than the lease
    // (with two seconds for the kernel's rounding).
    static bool holderIsRunning(const Holder& holder);

    struct OnDisk;

private:
    std::string directory_;
    std::string file_;
    std::int32_t pid_;
    std::string bundleId_;
    IsAlive isAlive_;
    const qevkit::Clock* clock_;
    double corruptGrace_;

    bool create(int folder) const;
    OnDisk read(int folder) const;
    bool reclaim(int folder, const std::string& expected) const;
    Outcome outcomeOnDisk(int folder) const;
    bool holds(int folder) const;
};

}  // namespace ivukit
