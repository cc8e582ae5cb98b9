/*
 * Value types that carry one transcript from reading to judgment: a contact id, the activities
 * parsed from the transcript, what the transcript format can record, how well it was read, and the
 * directive ledger entries aimed at it. `RadarTrace::make` assembles a trace, and
 * `RadarDirectiveTally::tally` reduces a ledger reading to per-stage counts for one contact. Every
 * type compares by value. Several pair a kind with a text field that only one kind fills.
 */
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// One agent session, or one sub-agent inside it, seen through its transcript.
struct RadarContactID {
    std::string harness;
    std::string session;
    std::optional<std::string> agent;  // none for the session's main thread
    bool operator==(const RadarContactID&) const = default;
    // The defaulted ordering compares harness, then session, then agent, with an absent agent
    // ordering before any present one, so ids can key sorted containers.
    auto operator<=>(const RadarContactID&) const = default;
};

struct RadarActivity {
    enum class Kind { action, prompt, turnEnd, sessionEnd };
    struct Outcome {
        enum class Kind { failed, succeeded, pending, notRecorded };
        Kind kind = Kind::notRecorded;
        std::string digest;  // failed: the failure digest
        static Outcome failed(std::string d) { return {Kind::failed, std::move(d)}; }
        static Outcome succeeded() { return {Kind::succeeded, {}}; }
        static Outcome pending() { return {Kind::pending, {}}; }
        static Outcome notRecorded() { return {Kind::notRecorded, {}}; }
        bool operator==(const Outcome&) const = default;
    };

    TimePoint at{};
    Kind kind = Kind::action;
    std::optional<std::string> tool;
    std::optional<std::string> subject;
    std::optional<std::string> signature;
    Outcome outcome;

    static std::string_view raw(Kind kind);
    static std::optional<Kind> kindFromRaw(std::string_view word);
    bool operator==(const RadarActivity&) const = default;
};

// What a transcript can record at all.
struct RadarTraceCapabilities {
    static constexpr int outcomes = 1;  // call results: failed and succeeded can be told
    static constexpr int inFlight = 2;  // calls still waiting show as pending
    // Bit flags, where contains requires every bit of its argument: with rawValue 3 both members
    // are contained, while with 1, contains(inFlight) is false.
    int rawValue = 0;
    bool contains(int member) const { return (rawValue & member) == member; }
    bool operator==(const RadarTraceCapabilities&) const = default;
};

struct RadarTraceReading {
    enum class Kind { partial, unreadable, read };
    Kind kind = Kind::read;
    std::string detail;  // partial: why; unreadable: the reason
    static RadarTraceReading partial(std::string d) { return {Kind::partial, std::move(d)}; }
    static RadarTraceReading unreadable(std::string r) { return {Kind::unreadable, std::move(r)}; }
    static RadarTraceReading read() { return {}; }
    // A partial read still counts as readable, so the detector judges partial traces instead of
    // reporting them unmeasured.
    bool isReadable() const { return kind != Kind::unreadable; }
    bool operator==(const RadarTraceReading&) const = default;
};

struct RadarTrace {
    RadarContactID contact;
    std::optional<std::string> cwd;
    std::optional<std::string> branch;
    std::vector<RadarActivity> activities;  // transcript order, newest last
    RadarTraceCapabilities capabilities;
    RadarTraceReading reading;
    // When set, stuck measures silence from this time rather than from the last activity.
    std::optional<TimePoint> lastEventAt;

    // An absent last event becomes the latest activity time.
    static RadarTrace make(RadarContactID contact, std::optional<std::string> cwd, std::optional<std::string> branch,
                           std::vector<RadarActivity> activities, RadarTraceCapabilities capabilities,
                           RadarTraceReading reading, std::optional<TimePoint> lastEventAt);
    bool operator==(const RadarTrace&) const = default;
};

struct RadarOrchestrator {
    enum class Kind { mainThread, noneRecorded };
    Kind kind = Kind::noneRecorded;
    // Filled only when kind is mainThread. RadarContact::build sets it to the id's session for any
    // trace that has an agent.
    std::string session;  // mainThread
    bool operator==(const RadarOrchestrator&) const = default;
};

struct RadarContactState {
    enum class Kind { unmeasured, working, waitingOnSubagent, waiting, ended };
    Kind kind = Kind::unmeasured;
    std::string reason;  // unmeasured
    bool operator==(const RadarContactState&) const = default;
};

// Declaration order matters: a map keyed by stage iterates from issued to verified.
enum class RadarDirectiveStage { issued, delivered, acknowledged, fixed, verified };
std::string_view radarDirectiveStageRaw(RadarDirectiveStage stage);
std::optional<RadarDirectiveStage> radarDirectiveStage(std::string_view word);

struct RadarDirectiveEntry {
    std::string id;
    RadarContactID target;
    RadarDirectiveStage stage = RadarDirectiveStage::issued;
    bool operator==(const RadarDirectiveEntry&) const = default;
};

struct RadarDirectiveLedgerReading {
    enum class Kind { read, unreadable, noLedger };
    // Defaults to noLedger, which tally reads as no directives.
    Kind kind = Kind::noLedger;
    std::vector<RadarDirectiveEntry> entries;  // read
    std::string reason;                        // unreadable
    bool operator==(const RadarDirectiveLedgerReading&) const = default;
};

// The directives aimed at one contact.
struct RadarDirectiveTally {
    enum class Kind { unmeasured, counts, noneIssued };
    // A default-constructed tally is noneIssued, which tally returns both for a missing ledger and
    // for a ledger with no matching entries.
    Kind kind = Kind::noneIssued;
    std::string reason;                                // unmeasured
    std::map<RadarDirectiveStage, int> countsByStage;  // counts: never a zero entry

    static RadarDirectiveTally tally(const RadarDirectiveLedgerReading& ledger, const RadarContactID& contact);
    bool operator==(const RadarDirectiveTally&) const = default;
};

}  // namespace qevkit
