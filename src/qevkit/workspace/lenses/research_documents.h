#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/name_table.h"
#include "qevkit/workspace/research/auto_research_receipt.h"

namespace qevkit {

// The three research files. Each is one JSON object with an integer
// "version" (1 when made here; a stored one is kept as it is) and one array;
// written pretty-printed with members sorted, absent optionals left out,
// instants in UTC whole seconds; unknown members are ignored on reading and
// gone after the next save. A document that does not decode is refused
// whole.

// One filed source: the evidence item's id (the index's source id), what
// the list showed of it, and its digest when its provenance was at hand.
struct ResearchCollectionMember {
    std::string id;
    std::string title;
    std::string path;
    std::string sourceKind;
    std::optional<std::string> digest;
    TimePoint filedAt;
    bool operator==(const ResearchCollectionMember&) const = default;
};

struct ResearchCollection {
    std::string id;
    std::string name;
    TimePoint createdAt;
    TimePoint updatedAt;
    std::vector<ResearchCollectionMember> members;
    bool operator==(const ResearchCollection&) const = default;
};

struct ResearchCollectionsDocument {
    std::int64_t version = 1;
    std::vector<ResearchCollection> collections;
    static std::optional<ResearchCollectionsDocument> decode(std::string_view json);
    std::optional<std::string> encode() const;
    bool operator==(const ResearchCollectionsDocument&) const = default;
};

enum class ResearchSavedSearchOutcome { matched, indexUnavailable };
inline constexpr EnumName<ResearchSavedSearchOutcome> kResearchSavedSearchOutcomeNames[] = {
    {ResearchSavedSearchOutcome::matched, "matched"},
    {ResearchSavedSearchOutcome::indexUnavailable, "indexUnavailable"},
};
constexpr std::span<const EnumName<ResearchSavedSearchOutcome>> enumNames(ResearchSavedSearchOutcome) {
    return kResearchSavedSearchOutcomeNames;
}
static_assert(isNameTable(kResearchSavedSearchOutcomeNames));

// A question kept, with what it matched when last asked.
struct ResearchSavedSearch {
    std::string id;
    std::string name;
    std::string query;
    TimePoint createdAt;
    std::optional<TimePoint> lastRunAt;
    std::optional<ResearchSavedSearchOutcome> lastRunOutcome;
    std::optional<std::int64_t> lastRunMatchCount;
    std::optional<std::string> lastRunQuery;
    // The query was edited after the run that is recorded.
    bool definitionChangedSinceLastRun() const;
    bool operator==(const ResearchSavedSearch&) const = default;
};

struct ResearchSavedSearchesDocument {
    std::int64_t version = 1;
    std::vector<ResearchSavedSearch> searches;
    static std::optional<ResearchSavedSearchesDocument> decode(std::string_view json);
    std::optional<std::string> encode() const;
    bool operator==(const ResearchSavedSearchesDocument&) const = default;
};

// One recorded bounded research run: its receipt, or why there is none.
struct ResearchRunRecord {
    std::string id;
    TimePoint recordedAt;
    std::string requestSummary;
    std::optional<AutoResearchReceipt> receipt;
    std::optional<std::string> unreportedReason;
    bool operator==(const ResearchRunRecord&) const = default;
};

struct ResearchRunsDocument {
    std::int64_t version = 1;
    std::vector<ResearchRunRecord> runs;
    static std::optional<ResearchRunsDocument> decode(std::string_view json);
    // None when a receipt holds a number JSON cannot carry.
    std::optional<std::string> encode() const;
    bool operator==(const ResearchRunsDocument&) const = default;
};

}  // namespace qevkit
