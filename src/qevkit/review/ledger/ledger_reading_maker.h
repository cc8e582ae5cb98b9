#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "qevkit/foundation/l10n/app_locale.h"
#include "qevkit/review/ledger/findings_ledger.h"
#include "qevkit/review/ledger/fleet_lead.h"

namespace qevkit {

// What the findings pane bar shows of the whole record: the fleet lead line
// and the reading of every ledger line.
struct LedgerBarFigures {
    FindingsFleetLead::State lead;
    LedgerReading reading;
    std::thread::id madeOn;  // the thread that made them
};

// Makes the bar's figures from a shared list of reviews on whatever thread
// calls it, one call at a time. The reading is kept with the list it was
// made from: while the list, the watch roots, the language and the tone
// stay the same it is handed back without a look at any review, so a
// destination switch costs nothing per review.
class LedgerReadingMaker {
public:
    using Reviews = std::shared_ptr<const std::vector<QevReview>>;

    // `watchListError`: why the shared watch list could not be used, if so.
    LedgerBarFigures make(const Reviews& reviews, const std::vector<std::string>& watchRoots, const std::string& home,
                          TimePoint now, const std::optional<std::string>& watchListError = std::nullopt);

    // Readings made over the reviews (the others were kept).
    std::int64_t readingsMade() const { return readingsMade_; }

private:
    struct Key {
        Reviews reviews;
        std::vector<std::string> watchRoots;
        std::optional<std::string> watchListError;
        AppLocale locale{};
        int tone = 0;
        bool operator==(const Key&) const = default;
    };

    std::mutex lock_;
    std::optional<Key> key_;
    FindingsFleetLead::State lead_;
    LedgerReading reading_;
    std::int64_t readingsMade_ = 0;
};

}  // namespace qevkit
