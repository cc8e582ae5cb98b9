#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/review/seats/review_seat.h"

namespace qevkit {

struct QevReview;
struct SeatRun;

// The one statement the application makes about a review's outcome. No
// screen may claim more than the record proves: a seed record, a record no
// seat read, an incomplete panel, a cut target, or seats that all came back
// with nothing to say are never a clean review.
class HonestState {
public:
    enum class NeverOpened {
        noRecord,    // no record at all (never derived from a record)
        noSeatRead,  // a record, but no member ran
        seed,        // a sample record
    };

    struct TargetCut {
        std::optional<std::string> files;  // the coverage label when the file list was cut
        bool diff = false;                 // the diff handed to the seats was cut
        bool operator==(const TargetCut&) const = default;
    };

    struct Partial {
        bool panelIncomplete = false;
        // Display names of the failed seats, obsidian excepted, in run order.
        std::vector<std::string> seatsThatDidNotReturn;
        // Display names of the ran seats that said nothing, in seatOrder;
        // listed only when every seat that ran said nothing.
        std::vector<std::string> unreasonedSeats;
        std::optional<TargetCut> targetCut;
        bool operator==(const Partial&) const = default;
    };

    enum class Kind { neverOpened, partiallyReviewed, completeClean, completeWithFindings };

    struct Glyph {
        enum class Kind { symbol, brokenRing };  // a broken ring has no symbol
        Kind kind = Kind::symbol;
        std::string symbolName;
        bool operator==(const Glyph&) const = default;
    };

    // The order in which seats are named inside a state.
    static constexpr std::array<ReviewSeat, 4> seatOrder = {ReviewSeat::zen, ReviewSeat::echo, ReviewSeat::zizev,
                                                            ReviewSeat::obsidian};

    static HonestState neverOpened(NeverOpened reason) { return HonestState(Kind::neverOpened, reason, {}); }
    static HonestState partiallyReviewed(Partial partial) {
        return HonestState(Kind::partiallyReviewed, NeverOpened::noRecord, std::move(partial));
    }
    static HonestState completeClean() { return HonestState(Kind::completeClean, NeverOpened::noRecord, {}); }
    static HonestState completeWithFindings() {
        return HonestState(Kind::completeWithFindings, NeverOpened::noRecord, {});
    }

    // The state of one record; a pure function of it.
    static HonestState of(const QevReview& review);
    // A run that ran but returned neither a finding nor a summary.
    static bool isUnreasoned(const SeatRun& run);

    Kind kind() const { return kind_; }
    Glyph glyph() const;
    // The payloads, when the state carries them.
    std::optional<NeverOpened> neverOpenedReason() const {
        return kind_ == Kind::neverOpened ? std::optional(reason_) : std::nullopt;
    }
    const Partial* partial() const { return kind_ == Kind::partiallyReviewed ? &partial_ : nullptr; }

    bool operator==(const HonestState&) const = default;

private:
    HonestState(Kind kind, NeverOpened reason, Partial partial)
        : kind_(kind), reason_(reason), partial_(std::move(partial)) {}

    Kind kind_;
    NeverOpened reason_;  // only meaningful for neverOpened; noRecord otherwise
    Partial partial_;     // only meaningful for partiallyReviewed; empty otherwise
};

inline constexpr std::array<HonestState::Kind, 4> kAllHonestStateKinds = {
    HonestState::Kind::neverOpened, HonestState::Kind::partiallyReviewed, HonestState::Kind::completeClean,
    HonestState::Kind::completeWithFindings};

// "Never opened", "Partially reviewed", "Complete and clean", "Complete with findings".
std::string word(HonestState::Kind kind);
// The design kit's state colour of a kind.
ColorToken ink(HonestState::Kind kind);
// How much a kind should alarm a reader: never opened 3, partial 2, with findings 1, clean 0.
int alarmRank(HonestState::Kind kind);

inline HonestState honestState(const QevReview& review) { return HonestState::of(review); }

}  // namespace qevkit
