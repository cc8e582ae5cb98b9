#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/continuity/briefs/continuity_brief.h"
#include "qevkit/continuity/heartbeat/continuity_verdict.h"
#include "qevkit/continuity/recovery/lane_tail.h"
#include "qevkit/continuity/recovery/recovery_freeze.h"
#include "qevkit/live/project/continuity_project.h"

namespace qevkit {

// Everything one recovery baton is rendered from: the frozen project, what
// each lane of the pre-crash manifest was doing last, its ledgers and
// writes, the dirty files nobody claims and the blocked items awaiting a
// decision.
struct RecoveryInput {
    struct Ledger {
        enum class Reading { counted, absent, unreadable };
        std::string path;
        std::int64_t done = 0, inFlight = 0, notStarted = 0, blocked = 0;
        Reading reading = Reading::counted;
        bool operator==(const Ledger&) const = default;
    };
    struct Write {
        enum class State { dirty, midEdit, clean, unmeasured };
        std::string path;
        State state = State::unmeasured;
        bool operator==(const Write&) const = default;
    };
    struct Decision {
        std::string ledger;
        std::string line;
        bool operator==(const Decision&) const = default;
    };
    struct Lane {
        std::string laneID;
        std::string surface;
        std::optional<ContinuityBrief> brief;
        std::optional<std::string> transcriptPath;
        std::optional<std::int64_t> transcriptBytes;
        std::optional<ContinuityRecovery::LaneTail> tail;
        std::vector<Ledger> ledgers;
        std::vector<Write> wrote;
        std::vector<std::string> evidence;
        bool operator==(const Lane&) const = default;
    };

    ContinuityProject project;
    ContinuityVerdict verdict;
    ContinuityRecovery::Frozen frozen;
    TimePoint generatedAt;
    std::string version;
    std::optional<std::string> prevManifestSHA;
    std::vector<Lane> lanes;
    std::optional<std::vector<std::string>> unattributed;
    std::vector<Decision> decisions;

    bool operator==(const RecoveryInput&) const = default;
};

namespace ContinuityRecovery {

struct LedgerCount {
    std::int64_t done = 0, inFlight = 0, notStarted = 0, blocked = 0;
    std::vector<std::string> blockedLines;
    bool operator==(const LedgerCount&) const = default;
};

inline constexpr std::size_t kMaxLedgerBytes = 4'194'304;

RecoveryInput recoveryInput(const Frozen& frozen, const ContinuityVerdict& verdict, const std::string& version,
                            TimePoint now);
// The "- [x]", "- [~]", "- [ ]" and "- [!]" items of a Markdown checklist.
LedgerCount ledgerCounts(std::string_view text);
// Back-ticked spans naming a scratchpad file, once each.
std::vector<std::string> scratchpadCitations(std::string_view text);

}  // namespace ContinuityRecovery

}  // namespace qevkit
