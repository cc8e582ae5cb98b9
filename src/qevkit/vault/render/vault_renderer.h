#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/vault/model/vault_input.h"
#include "qevkit/vault/text/vault_standing.h"
#include "qevkit/vault/text/vault_words.h"

namespace qevkit {

// One rendered note: its vault-relative path, its whole text, and whether
// it is a master note (the lint checks masters for staleness).
struct VaultNote {
    std::string path;
    std::string text;
    bool isMaster = false;
    bool operator==(const VaultNote&) const = default;
};

// The pure functions that turn one vault input into its notes. Nothing
// here reads a file, the clock or shared state.
namespace VaultRenderer {

inline constexpr std::string_view indexPath = "Index.md";
inline constexpr std::string_view projectsMaster = "projects/Projects.md";
inline constexpr std::string_view bylawsMaster = "bylaws/Bylaws.md";
inline constexpr std::string_view dailyMaster = "daily/Daily.md";
inline constexpr std::string_view jobsMaster = "jobs/Jobs.md";
inline constexpr std::string_view triageJob = "jobs/Triage today's findings.md";
std::string bylawPath(VaultBylawRank rank);
std::string dailyPath(std::string_view day);

inline constexpr std::size_t recentReviewLimit = 12;
inline constexpr std::size_t openHighLimit = 25;
inline constexpr std::size_t indexDailyLimit = 7;
inline constexpr std::size_t shippedLimit = 40;
inline constexpr std::size_t workLimit = 30;
inline constexpr std::size_t dayListLimit = 40;

// Project root -> note path.
using Paths = std::map<std::string, std::string>;

struct OpenHigh {
    std::string title;
    std::optional<std::string> place;  // "file" or "file:line"
    std::string seat;                  // capitalised
    TimePoint reviewedAt;
    bool operator==(const OpenHigh&) const = default;
};

// The names of the three scopes in the words' language.
struct Names {
    VaultWords words;
    std::string scope(VaultBylawRank rank) const;
    std::string scopeTitle(VaultBylawRank rank) const;
    // "enterprise", "group", "device" -> the scope names, for texts naming all three.
    L10nArgs ranks() const;
};

// Each project keeps the path `reserved` gave it; a new one gets a file
// name that no other given name equals, case-insensitively.
Paths projectPaths(const std::vector<VaultProject>& projects, const Paths& reserved, const VaultWords& words);
std::vector<std::string> qualifiers(const VaultProject& project);
VaultStanding standing(const VaultProject& project);
// Loudest standing first, then by name; stable.
std::vector<const VaultProject*> ordered(const VaultInput& input);
std::vector<OpenHigh> openHighs(const VaultProject& project);
std::string projectLink(const VaultProject& project, const Paths& paths);
std::string reachKey(const VaultReceipts& receipts);
std::string reachWords(std::string_view key, const VaultWords& words);
std::optional<int> reachRank(std::string_view word);
std::string bylawSummary(const VaultBylawScope& scope, const VaultReceipts& receipts, const VaultWords& words);
std::string statusWords(std::string_view status, const VaultWords& words);
std::string receiptsSummary(const VaultReceipts& receipts, const VaultWords& words);
std::string receiptWords(VaultReceiptState state, const VaultWords& words);
std::vector<std::string> ruleHeadings(std::string_view body);

// The opening lines of a folder's master note: front matter (aliased by
// the title), the title, and the lead that links back to the index.
std::vector<std::string> masterOpening(std::string_view path, std::string_view titleKey, std::string_view leadKey,
                                       const VaultWords& words);

VaultNote index(const VaultInput& input, const Paths& paths, const std::vector<std::string>& days);
VaultNote projectsMasterNote(const VaultInput& input, const Paths& paths);
VaultNote projectNote(const VaultProject& project, const std::string& path, const VaultInput& input);
VaultNote bylawsMasterNote(const VaultInput& input);
VaultNote bylawNote(const VaultBylawScope& scope, const VaultInput& input);
VaultNote dailyMasterNote(const std::vector<std::string>& days, std::string_view today, const VaultWords& words);
VaultNote dailyNote(const VaultInput& input, const Paths& paths);
VaultNote jobsMasterNote(const VaultWords& words);
VaultNote triageJobNote(const VaultWords& words);

// Every note of one compile, in order: index, projects master, project
// notes, bylaws master, scope notes, daily master, today's daily note, jobs
// master, triage job.
std::vector<VaultNote> render(const VaultInput& input, const std::vector<std::string>& pastDays,
                              const std::optional<Paths>& projectPaths = std::nullopt);

}  // namespace VaultRenderer

}  // namespace qevkit
