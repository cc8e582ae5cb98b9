#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/decisions/record/decision_record.h"

namespace qevkit {

struct DecisionLoadOutcome;

// What the user typed to record a decision by hand.
struct RecordDecisionForm {
    std::string title;
    std::string repoRoot;
    TimePoint decidedAt{};
    std::string docRef;
    bool operator==(const RecordDecisionForm&) const = default;
};

// Every decision the application knows, for all repositories, and its file
// decisions.json in the application's data folder. A plain value: the hub
// changes a copy through one operation, publishes it and saves it. Nothing
// ever removes a record; history is only appended to.
struct DecisionRegistry {
    static constexpr std::size_t kMaxFileBytes = 64u * 1024 * 1024;
    static constexpr std::string_view kFileName = "decisions.json";

    std::int64_t version = 1;
    std::vector<DecisionRecord> decisions;
    std::optional<TimePoint> seededAt;  // none: the history was never read
    bool operator==(const DecisionRegistry&) const = default;

    static DecisionRegistry empty() { return {}; }
    // <data folder>/decisions.json.
    static std::string filePath(const std::string& dataFolder);

    struct RecordProblem {
        enum class Kind { duplicateOpenTitle, emptyTitle, noRepo, malformedDocRef };
        Kind kind;
        std::optional<DecisionRecord> existing;  // for duplicateOpenTitle
        bool operator==(const RecordProblem&) const = default;
    };

    // Read through the safe read (links, special files and files over 64 MiB
    // refused): missing or empty is absent; anything that does not decode
    // whole is unreadable. Nothing is repaired or partly loaded.
    static DecisionLoadOutcome loadOutcome(const std::string& path);
    // The file's text: pretty-printed, members sorted, whole-second UTC dates.
    std::string encoded() const;
    static std::optional<DecisionRegistry> decoded(std::string_view bytes);
    // Refuses to replace a file that does not read (it is left untouched);
    // otherwise writes the whole registry privately and atomically. True
    // when written.
    bool save(const std::string& path) const;

    // Appends the candidates whose id no record has (whatever its status)
    // and stamps seededAt; gives how many were appended.
    std::size_t merge(const std::vector<DecisionRecord>& candidates, TimePoint now);
    // Drift bookkeeping: the start of a drift episode and its end noted once;
    // a check that could not run noted every time. False for an unknown id.
    bool apply(const DriftEvaluation& evaluation, const std::string& id, TimePoint now);
    // Why a decision typed by hand may not be recorded; empty when it may.
    std::vector<RecordProblem> recordProblems(std::string_view title, std::string_view repoRoot,
                                              const std::optional<std::string>& docRef,
                                              std::string_view home = {}) const;
    bool supersede(const std::string& id, std::string_view reason, TimePoint now);
    // Deferred until `until`, with the note "deferred — <reason>".
    bool defer(const std::string& id, std::string_view reason, TimePoint until, TimePoint now);
    bool reopen(const std::string& id, TimePoint now);
    // Seeded records only; no history entry. The record stays, so the same
    // commit is never proposed again.
    bool dismissSeed(const std::string& id, TimePoint now);
    // Refuses a check the record already has.
    bool attach(const AcceptanceCheck& check, const std::string& id, TimePoint now);

    // The record a valid form makes: "op-" and the UUID, the title and
    // folder trimmed (the folder standardised), one "recorded by hand" entry.
    static DecisionRecord handRecord(const RecordDecisionForm& form, std::string_view uuid, TimePoint now,
                                     std::string_view home = {});

    // Words split on white space, joined by one space, lower-cased.
    static std::string normalisedTitle(std::string_view title);

    DecisionRecord* find(const std::string& id);
    const DecisionRecord* find(const std::string& id) const;
};

// What reading decisions.json found.
struct DecisionLoadOutcome {
    enum class Kind { loaded, absent, unreadable };
    Kind kind = Kind::absent;
    DecisionRegistry registry;  // for loaded
    bool operator==(const DecisionLoadOutcome&) const = default;
};

}  // namespace qevkit
