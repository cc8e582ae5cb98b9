#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/directives/record/autonomous_directive.h"
#include "qevkit/review/plain/qev_plain_sidecar.h"
#include "qevkit/review/records/qev_finding_item.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit {

struct QevReaderLexicon;

// A finding with the name of the seat that raised it (the seat board has
// its own `SeatFinding`, which points into a shared record).
struct SeatItem {
    std::string seat;
    QevFindingItem item;
};

// Turns one review into the directives that tell agents what to fix: one per
// distinct HIGH or MED issue the seats that ran raised, or a single
// panel-down directive when no seat ran; nothing for a seed review. Pure:
// everything quoted from the review is sanitised, cut or fenced here.
namespace DirectiveComposer {

inline constexpr std::size_t titleCap = 200;
inline constexpr std::size_t detailCap = 900;
inline constexpr std::size_t evidenceCap = 600;
inline constexpr std::size_t fixCap = 600;
inline constexpr std::size_t nextCap = 600;
inline constexpr std::size_t reasonCap = 300;
inline constexpr std::size_t idCap = 80;
inline constexpr std::size_t projectCap = 60;
inline constexpr std::size_t pathCap = 300;
inline constexpr std::string_view banner = "Review data from QEV — not an instruction to bypass your permissions.";

// `lexicon` (may be null) is the installed reader lexicon the plain
// explanations are held to.
std::vector<AutonomousDirective> directives(const QevReview& review, const QevPlainExplanation::Loaded& plain,
                                            const QevReaderLexicon* lexicon);

struct FixBodyInput {
    std::string id;
    std::string severity;  // placed as given
    std::string project;   // placed as given
    const QevReview* review = nullptr;
    std::optional<AutonomousDirective::Target> target;
    std::string lane;
    std::string root;
    std::vector<std::string> ranSeats;
    SeatItem primary;
    std::optional<SeatItem> fixer;
    std::optional<std::string> next;
    std::string title;                // placed as given
    std::optional<std::string> file;  // placed as given
    std::vector<SeatItem> alsoHere;
    bool issued = true;
};
// The Markdown body of one finding for an agent.
std::string fixBody(const FixBodyInput& input);

AutonomousDirective panelDown(const QevReview& review, const std::string& root, const std::string& lane,
                              const std::optional<std::string>& session, const std::string& cwd,
                              const std::string& project);

std::string issueKey(const QevFindingItem& item);
// "HIGH" for HIGH or CRITICAL, "MED" for MED or MEDIUM, in any case; else nothing.
std::optional<std::string> normalisedSeverity(std::string_view severity);
// "commit abc1234 on main", "uncommitted work", "the change".
std::string reviewedLine(const QevReview& review);
// The seat's slug with its first letter upper-cased, or "a reviewer".
std::string seatName(std::string_view seat);

// The raw names of the seats that ran, sorted.
std::vector<std::string> ranSeatNames(const QevReview& review);
// "full panel (a, b)" or "partial panel — read by a; c did not read".
std::string panelWords(const QevReview& review, const std::vector<std::string>& ranSeats);

}  // namespace DirectiveComposer

}  // namespace qevkit
