#include "qevkit/review/ledger/ledger_reading_maker.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

LedgerBarFigures LedgerReadingMaker::make(const Reviews& reviews, const std::vector<std::string>& watchRoots,
                                          const std::string& home, TimePoint now,
                                          const std::optional<std::string>& watchListError) {
    static const std::vector<QevReview> none;
    const auto& list = reviews ? *reviews : none;
    Key key{reviews, watchRoots, watchListError, L10n::shared().activeLocale(), static_cast<int>(L10n::shared().activeTone())};
    std::lock_guard hold(lock_);
    if (key_ != key) {
        lead_ = FindingsFleetLead::state(list, now);
        // The lines are made afresh and let go once read: the console keeps its
        // own, and a second copy of every line would only hold memory.
        reading_ = FindingsLedger::reading(FindingsLedger::entries(list, watchRoots, {}, home), watchListError);
        key_ = std::move(key);
        ++readingsMade_;
    }
    LedgerBarFigures figures{lead_, reading_, std::this_thread::get_id()};
    figures.lead.now = now;
    return figures;
}

}  // namespace qevkit
