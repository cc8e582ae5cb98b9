/*
 * Declares the readers the live scan calls, one per kind of session store, and LiveSurfaceReaders,
 * which implements them from one monitor's configuration. Every reader takes a surface label and a
 * recency cutoff. Each appends to two lists that the caller owns: the Candidates list and the
 * UnreadableRoots list, both LiveMonitor's own types. Because the lists are passed by reference
 * and only appended to, the results of several readers build up in the same pair during one scan.
 * LiveSurfaceReaders keeps only a reference to its monitor, so the monitor must outlive it.
 */
#pragma once
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/live/readers/live_monitor.h"

namespace qevkit {

// The readers the live scan drives, one per kind of session store. Each
// appends to the scan's two lists and never fails. The scan goes through
// this interface so that the order and arguments of its calls can be
// watched; `LiveSurfaceReaders` is the one that reads.
class SurfaceReaders {
public:
    using Candidates = LiveMonitor::Candidates;
    using UnreadableRoots = LiveMonitor::UnreadableRoots;

    // The virtual destructor lets a reader held through a SurfaceReaders pointer be destroyed as
    // its derived type.
    virtual ~SurfaceReaders() = default;

    // This is the only reader with a `filesOnly` switch. Like walkCursorJSON, it takes an explicit
    // AgentSurfaceKind and depth, which the gather readers do not take.
    virtual void walkJSONL(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                           AgentSurfaceKind kind, int depth, Candidates& into, UnreadableRoots& unreadable,
                           bool filesOnly) = 0;
    // Same root, surface, cutoff, kind and depth arguments as walkJSONL, minus the `filesOnly`
    // switch.
    virtual void walkCursorJSON(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                                AgentSurfaceKind kind, int depth, Candidates& into, UnreadableRoots& unreadable) = 0;
    // This is the only reader that takes several roots in one call, and all of them append to the
    // same pair of lists.
    virtual void gatherGrok(const std::vector<std::string>& roots, const std::string& surface, TimePoint recentCutoff,
                            Candidates& into, UnreadableRoots& unreadable) = 0;
    // The gather readers from here down each take a single root and no kind or depth.
    virtual void gatherCodex(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                             Candidates& into, UnreadableRoots& unreadable) = 0;
    virtual void gatherOpenCode(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                                Candidates& into, UnreadableRoots& unreadable) = 0;
    virtual void gatherOllama(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                              Candidates& into, UnreadableRoots& unreadable) = 0;
    virtual void gatherGemini(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                              Candidates& into, UnreadableRoots& unreadable) = 0;
};

// The readers of one monitor's configuration (home folder, transcript reader).
class LiveSurfaceReaders : public SurfaceReaders {
public:
    // Stores a reference, not a copy, so a monitor destroyed first leaves `monitor_` dangling.
    explicit LiveSurfaceReaders(const LiveMonitor& monitor) : monitor_(monitor) {}

    void walkJSONL(const std::string& root, const std::string& surface, TimePoint recentCutoff, AgentSurfaceKind kind,
                   int depth, Candidates& into, UnreadableRoots& unreadable, bool filesOnly) override;
    void walkCursorJSON(const std::string& root, const std::string& surface, TimePoint recentCutoff,
                        AgentSurfaceKind kind, int depth, Candidates& into, UnreadableRoots& unreadable) override;
    void gatherGrok(const std::vector<std::string>& roots, const std::string& surface, TimePoint recentCutoff,
                    Candidates& into, UnreadableRoots& unreadable) override;
    void gatherCodex(const std::string& root, const std::string& surface, TimePoint recentCutoff, Candidates& into,
                     UnreadableRoots& unreadable) override;
    void gatherOpenCode(const std::string& root, const std::string& surface, TimePoint recentCutoff, Candidates& into,
                        UnreadableRoots& unreadable) override;
    void gatherOllama(const std::string& root, const std::string& surface, TimePoint recentCutoff, Candidates& into,
                      UnreadableRoots& unreadable) override;
    void gatherGemini(const std::string& root, const std::string& surface, TimePoint recentCutoff, Candidates& into,
                      UnreadableRoots& unreadable) override;

private:
    // A reference member also makes LiveSurfaceReaders non-assignable, though it can still be
    // copy-constructed.
    const LiveMonitor& monitor_;
};

}  // namespace qevkit
