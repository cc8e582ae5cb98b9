#pragma once
#include <optional>
#include <string>

#include "qevkit/review/records/qev_finding_item.h"
#include "qevkit/review/seats/review_seat.h"
#include "qevkit/review/seats/seat_run.h"

namespace qevkit {

// The seat finding card's words.
namespace SeatFindingCopy {

// "Would be disproved by: …" with the trimmed disproof; none when blank.
std::optional<std::string> disproofLine(const QevFindingItem& item);
// The trimmed evidence; none when blank (then there is no evidence toggle).
std::optional<std::string> evidence(const QevFindingItem& item);
// "path" or "path:line"; none without a file.
std::optional<std::string> fileText(const QevFindingItem& item);
// "Found by Zen — The code: is it correct?, <context>".
std::string headerLabel(ReviewSeat seat, const std::optional<std::string>& context);
// "Open <path>".
std::string openFileLabel(const std::string& file);

}  // namespace SeatFindingCopy

// What a screen reader says for one seat run cell:
// "Duz: ran · 2 findings, model · 1.2 s. Summary".
namespace SeatRunLabel {
std::string cell(const SeatRun& run);
// "Duz: ran · 2 findings" for the compact form.
std::string mini(const SeatRun& run);
}  // namespace SeatRunLabel

}  // namespace qevkit
