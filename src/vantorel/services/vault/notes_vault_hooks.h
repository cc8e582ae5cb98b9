#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/decisions/record/decision_record.h"
#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/defaults.h"
#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/vault/bridge/ivu_vault_bridge.h"
#include "qevkit/vault/bridge/ivu_vault_settings.h"
#include "vantorel/services/workers/worker_pool.h"

namespace vantorel {

struct HubNeighbours;

// The notes vault as the application runs it: the one compile scheduler for
// the vault under the support folder, the bridge that asks it for a compile
// after each review refresh that is still the newest, and the status line
// the settings card shows. Inputs are built on a worker pool; outcomes come
// back to the GUI thread through `gui`.
class NotesVault : public QObject {
public:
    // What the hub knows that the vault reads; set once the hub exists,
    // called on the GUI thread.
    struct Sources {
        std::function<std::vector<qevkit::DecisionRecord>()> decisions;
        std::function<std::string()> lawKey;
    };
    struct Parts {
        qevkit::AppPaths paths;
        qevkit::Defaults& defaults;
        qevkit::Scheduler& gui;
        std::shared_ptr<const qevkit::Clock> clock;
        // False: no scheduler exists and nothing is ever compiled.
        bool compiles = true;
    };
    explicit NotesVault(Parts parts);
    ~NotesVault() override;

    const std::string& root() const { return root_; }
    qevkit::IvuVaultStatus& status() { return *status_; }
    Sources& sources() { return sources_; }

    // A review refresh that is still the newest published these reviews.
    void refreshed(bool reviewsChanged, const std::vector<std::string>& watchRoots,
                   const std::shared_ptr<const std::vector<qevkit::QevReview>>& reviews);
    // The card's switch turned the vault on: a compile whatever the key says.
    void turnedOn();

private:
    std::string root_;
    std::shared_ptr<qevkit::IvuVaultStatus> status_;
    Sources sources_;
    WorkerPool pool_{1};
    std::unique_ptr<qevkit::IvuVaultBridge> bridge_;
    std::vector<std::string> lastRoots_;
    std::shared_ptr<const std::vector<qevkit::QevReview>> lastReviews_;  // the published list, shared
};

// Sets the hub's `feedNotesVault` to the vault's refresh. `vault` must
// outlive the hub.
void installNotesVault(HubNeighbours& neighbours, NotesVault& vault);

}  // namespace vantorel
