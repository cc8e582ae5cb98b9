#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/review/seatboard/seat_board.h"
#include "qevkit/review/verdicts/qev_seat_verdict.h"

namespace qevkit {

struct QevReview;
struct QevMemberResult;
struct QevFindingItem;

// Who in the crew owns the place a finding names.
struct CrewOwnerLineFace {
    std::string owner;
    std::optional<std::string> route;
    std::optional<std::string> caveat;
    bool refused = false;
    bool operator==(const CrewOwnerLineFace&) const = default;
};

// What an expanded review card lays out under its notes: each seat's
// findings (six at most, then a line saying how many more), and a block
// for every other panel member.
namespace ReviewCardDetail {

inline constexpr std::size_t kShownPerSeat = 6;

// Seat finding key -> owner line; findings without an owner are absent.
using OwnerLines = std::map<std::string, CrewOwnerLineFace>;
// Asked once per drawing, for exactly the findings that can be shown.
using OwnerLookup =
    std::function<OwnerLines(const std::vector<std::pair<std::string, const QevFindingItem*>>& findings)>;

struct SeatGroup {
    ReviewSeat seat = ReviewSeat::zizev;
    std::vector<SeatFinding> shown;
    std::optional<std::string> moreLine;  // "+ 3 more from Duz — pick Duz above to see them all"
};

// One group per seat run with findings, in seat order.
std::vector<SeatGroup> seatGroups(const std::shared_ptr<const QevReview>& review);
// Every seat run's first six findings keyed by their seat finding key.
std::vector<std::pair<std::string, const QevFindingItem*>> ownerRequests(
    const std::shared_ptr<const QevReview>& review);
OwnerLines ownerLines(const std::shared_ptr<const QevReview>& review, const OwnerLookup& lookup);

// Members named none of the four seats (trimmed, any case), in record order.
std::vector<const QevMemberResult*> otherMembers(const QevReview& review);

struct MemberLine {
    std::string severity;  // as written
    ColorToken severityColor;
    std::string title;
    std::optional<std::string> file;
    const QevFindingItem* item = nullptr;
};

struct MemberBlock {
    std::string name;  // capitalised as words
    bool ran = false;
    std::string verdict;
    std::string summary;
    std::string reason;             // did not run: the plain reason
    std::string reasonTooltip;      // the raw error, or "did not run"
    std::vector<MemberLine> lines;  // six at most; no line for the rest
};
MemberBlock memberBlock(const QevMemberResult& member, std::string_view localeId);

// Where a finding's file is: an absolute name as written, a relative one
// under the review's repository root; none without a file or a root. The
// caller checks that something exists there before revealing it.
std::optional<std::string> findingFilePath(const QevFindingItem& item, const QevReview& review);

// "oracle panel" -> "Oracle Panel".
std::string capitalisedWords(std::string_view text);

// The verdict the operator gives on a finding card: seat lower-cased, the
// finding's key, no note.
QevSeatVerdict verdict(const SeatFinding& finding, QevSeatVerdictKind kind, TimePoint now);

}  // namespace ReviewCardDetail

}  // namespace qevkit
