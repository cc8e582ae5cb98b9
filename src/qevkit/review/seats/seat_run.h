#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/review/records/qev_finding_item.h"
#include "qevkit/review/seats/review_seat.h"

namespace qevkit {

struct QevReview;
struct QevMemberResult;

// Why a seat has no run in a record.
struct SeatAbsence {
    enum class Kind {
        notScheduled,     // not on the panel for this scope; `text` is the record's scope
        notPartOfReview,  // the deep seat was not expected; `text` is the reason
        notRecorded,      // the record says nothing about its panel
        neverRun,         // the deep seat has no run in this record
    };
    Kind kind = Kind::notRecorded;
    std::string text;

    static SeatAbsence notScheduled(std::string scope) { return {Kind::notScheduled, std::move(scope)}; }
    static SeatAbsence notPartOfReview(std::string reason) { return {Kind::notPartOfReview, std::move(reason)}; }
    static SeatAbsence notRecorded() { return {Kind::notRecorded, {}}; }
    static SeatAbsence neverRun() { return {Kind::neverRun, {}}; }
    bool operator==(const SeatAbsence&) const = default;
};

// What one seat did in one record. A seat that should have reported and did
// not is a failure with a reason, never quietly "did not run".
struct SeatRunState {
    enum class Kind { failed, didNotRun, refused, ran };
    Kind kind = Kind::ran;
    std::string reason;   // failed (never empty) and refused
    SeatAbsence absence;  // didNotRun

    static SeatRunState failed(std::string reason) { return {Kind::failed, std::move(reason), {}}; }
    static SeatRunState didNotRun(SeatAbsence absence) { return {Kind::didNotRun, {}, std::move(absence)}; }
    static SeatRunState refused(std::string reason) { return {Kind::refused, std::move(reason), {}}; }
    static SeatRunState ran() { return {Kind::ran, {}, {}}; }

    bool didRun() const { return kind == Kind::ran; }
    // A refusal is not a failure.
    bool isFailure() const { return kind == Kind::failed; }
    bool operator==(const SeatRunState&) const = default;
};

// One seat's run in one record.
struct SeatRun {
    ReviewSeat seat = ReviewSeat::zizev;  // also the run's identity
    SeatRunState state;
    std::optional<std::string> verdict;
    std::optional<std::string> model;
    std::optional<std::string> provider;
    std::optional<double> costUSD;
    bool costReported = false;
    std::optional<std::int64_t> durationMs;
    std::vector<QevFindingItem> findings;
    std::optional<std::string> summary;

    bool operator==(const SeatRun&) const = default;
};

// The four runs of a record in seat order; computed on every call.
std::array<SeatRun, 4> seatRuns(const QevReview& review);
SeatRun seatRun(const QevReview& review, ReviewSeat seat);
// Whether the record says anything about the deep seat.
bool recordsObsidian(const QevReview& review);

// A run's state and the member it came from (none for an absent seat),
// without copying the member's findings: for code that walks many records.
struct SeatRunOutline {
    SeatRunState state;
    const QevMemberResult* member = nullptr;
};
SeatRunOutline seatRunOutline(const QevReview& review, ReviewSeat seat);

}  // namespace qevkit
