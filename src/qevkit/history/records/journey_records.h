#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qevkit::history {

// How a journey day was written, weakest first by rank: unknown 0,
// fallbackIndex 1, mechanicalIndex 2, aiDistilled 3.
enum class JourneyProvenance { aiDistilled, fallbackIndex, mechanicalIndex, unknown };

namespace Provenance {
// From a day's model text: trimmed and lower-cased; empty is unknown,
// "fallback" anywhere is fallbackIndex, starting "deterministic" or
// holding "index" is mechanicalIndex, anything else aiDistilled.
JourneyProvenance ofModel(std::string_view model);
std::optional<JourneyProvenance> fromRawValue(std::string_view raw);
std::string_view rawValue(JourneyProvenance p);
int rank(JourneyProvenance p);
// Localised, read when asked ("AI-distilled" is the same in every language).
std::string label(JourneyProvenance p);
std::string detail(JourneyProvenance p);
bool needsWarning(JourneyProvenance p);
}  // namespace Provenance

// One distilled day.
struct KestruneJourneyEntry {
    std::int64_t id = 0;
    std::string scope;
    std::string project;
    std::string day;
    std::string model;
    std::string createdAt;
    std::int64_t inputCount = 0;
    std::int64_t exchangeCount = 0;
    std::int64_t commitCount = 0;
    std::string narrative;
    std::string decisions;
    std::string openThreads;
    std::string facts;
    bool operator==(const KestruneJourneyEntry&) const = default;

    bool hasBody() const;
    // "2 inputs · 1 exchange · 3 commits"; "no rows counted" (localised)
    // when no count is above zero.
    std::string countsLine() const;
    // Day descending, then creation time, then id; stable.
    static std::vector<KestruneJourneyEntry> sortedNewestFirst(std::vector<KestruneJourneyEntry> entries);
};

// One recorded operator input.
struct KestruneInputRecord {
    std::int64_t id = 0;
    std::string inputUUID;
    std::string harness;
    std::optional<std::string> sessionID;
    std::string project;
    std::optional<std::string> repoRoot;
    std::optional<std::string> branch;
    std::string ts;
    std::optional<std::string> capturedAt;
    std::optional<std::string> source;
    std::optional<std::int64_t> charLen;
    std::optional<std::int64_t> redactionCount;
    std::string body;
    bool operator==(const KestruneInputRecord&) const = default;
};

struct KestruneDayLine {
    std::string day;
    std::string line;
    bool operator==(const KestruneDayLine&) const = default;
    std::string id() const;
};

struct KestruneTimedLine {
    std::string ts;
    std::string body;
    bool operator==(const KestruneTimedLine&) const = default;
    std::string id() const;
};

struct KestruneResumeInput {
    std::string ts;
    std::string harness;
    std::string body;
    bool operator==(const KestruneResumeInput&) const = default;
    std::string id() const;
};

struct KestruneNextPrompt {
    std::string path;
    std::optional<std::string> mtime;
    std::optional<std::string> excerpt;
    bool operator==(const KestruneNextPrompt&) const = default;
};

// The resume brief of one project.
struct KestruneResume {
    std::string project;
    std::vector<std::string> resolved;
    std::string generatedAt;
    std::int64_t days = 0;
    std::vector<KestruneJourneyEntry> journeyDays;
    std::vector<KestruneDayLine> facts;
    std::vector<KestruneDayLine> openThreads;
    std::vector<KestruneTimedLine> recentCommits;
    std::vector<KestruneResumeInput> recentInputs;
    std::optional<KestruneNextPrompt> nextPrompt;
    std::optional<std::string> note;
    bool operator==(const KestruneResume&) const = default;

    // Nothing to show: no days, facts, threads, commits, inputs or prompt.
    bool isEmpty() const;
    // The lowest-ranked provenance of the days, the first on a tie;
    // unknown without days.
    JourneyProvenance weakestProvenance() const;
};

struct KestruneJourneyResponse {
    std::string command;
    std::optional<std::string> project;
    std::optional<std::string> day;
    std::optional<std::string> since;
    std::vector<KestruneJourneyEntry> entries;
};

struct KestruneInputsResponse {
    std::string command;
    std::optional<std::string> project;
    std::optional<std::string> term;
    std::optional<std::string> harness;
    std::vector<KestruneInputRecord> results;
};

}  // namespace qevkit::history
