#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

#include "qevkit/foundation/files/writes_under_way.h"

namespace vantorel {

// The watched repositories' `.qev/config.json` files are read, changed and
// replaced by more than one control ("Save to each repo", the engine switch,
// a tier choice), each on the worker pool. Holding this while one of them
// runs makes the next one read what the last one wrote, so no write puts back
// a value another has just replaced. Tier choices also take a ticket: a
// choice that reaches the files after a newer one has been written writes
// nothing, so the user's last choice is the one that stays.
class RepoConfigWrites {
public:
    // A pass over the repositories: the lock, and one write under way for
    // the end of the process to wait for, so a quit lands the pass whole.
    struct Held {
        std::unique_lock<std::mutex> lock;
        std::shared_ptr<const qevkit::WritesUnderWay::Scope> underWay;
    };
    // Held for a whole pass over the repositories.
    [[nodiscard]] Held hold() {
        return {std::unique_lock(lock_), std::make_shared<const qevkit::WritesUnderWay::Scope>()};
    }

    // Taken on the GUI thread when a tier is chosen.
    std::uint64_t nextTierTicket() { return ++tiersChosen_; }
    // Under hold(): whether `ticket` is still to be written, and if so marks
    // it written.
    bool claimTier(std::uint64_t ticket) {
        if (ticket <= tierWritten_) return false;
        tierWritten_ = ticket;
        return true;
    }

private:
    std::mutex lock_;
    std::uint64_t tiersChosen_ = 0;  // GUI thread only
    std::uint64_t tierWritten_ = 0;  // under lock_
};

}  // namespace vantorel
