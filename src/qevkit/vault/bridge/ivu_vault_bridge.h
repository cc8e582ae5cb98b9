#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/decisions/record/decision_record.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/vault/schedule/vault_compile_scheduler.h"
#include "qevkit/vault/sources/vault_sources.h"

namespace qevkit {

class ProcessRunning;

// Decides when a recompile of the vault is worth asking for, builds the
// input off the GUI thread and hands it to the one compile scheduler.
// `refreshed` runs on the GUI thread and returns at once.
class IvuVaultBridge {
public:
    struct Parts {
        Defaults* defaults = nullptr;  // the vault's switch
        std::string home;
        std::string timeZone;  // empty: the machine's zone
        std::shared_ptr<const Clock> clock;
        std::shared_ptr<const ProcessRunning> runner;
        // Runs work off the GUI thread.
        std::function<void(std::function<void()>)> background;
        // The law and its reach as they stand now; run in the background.
        std::function<std::pair<BylawDocument, BylawReachSnapshot>(TimePoint now)> law;
        // None: no compile is ever requested (a process that must not write the vault).
        std::shared_ptr<VaultCompileScheduler> sink;
        VaultProject::Listing listing;  // empty: the live listing
    };
    explicit IvuVaultBridge(Parts parts) : parts_(std::move(parts)) {}

    // Whether a request was made: the vault is on, a scheduler exists, and
    // the reviews changed, the request key changed, or `force`.
    // The reviews are the published list itself, kept, never copied.
    bool refreshed(bool reviewsChanged, const std::vector<std::string>& watchRoots,
                   const std::shared_ptr<const std::vector<QevReview>>& reviews,
                   const std::vector<DecisionRecord>& decisions, const std::string& lawKey, bool force);

    // day | decisions digest | law key | language | assistant's name.
    std::string requestKey(const std::vector<DecisionRecord>& decisions, const std::string& lawKey) const;
    const std::optional<std::string>& lastKey() const { return lastKey_; }

    // "<ok>|<need>", or "unmeasured" when the reach was not measured.
    static std::string lawKey(std::int64_t ok, std::optional<std::int64_t> need);

private:
    Parts parts_;
    std::optional<std::string> lastKey_;
};

}  // namespace qevkit
