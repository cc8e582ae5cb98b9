/*
 * Builds the notes vault's bridge and feeds it review refreshes. The constructor sets up a
 * one-thread pool for background work, a law loader and, when compiles are on, a compile scheduler
 * over the vault root. That scheduler hands each outcome to the status object on the GUI
 * scheduler. `refreshed` remembers the latest roots and reviews before forwarding them, so
 * `turnedOn` can replay them later. `installNotesVault` points the hub's feed at `refreshed`.
 */
#include "vantorel/services/vault/notes_vault_hooks.h"

#include <QThreadPool>

#include "qevkit/bylaw/install/bylaw_document_store.h"
#include "qevkit/bylaw/reach/bylaw_reach.h"
#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/vault/compile/vault_compiler.h"
#include "qevkit/vault/schedule/vault_compile_scheduler.h"
#include "vantorel/services/neighbours/hub_neighbours.h"

namespace vantorel {

NotesVault::NotesVault(Parts parts)
    : root_(qevkit::VaultCompiler::defaultRoot(parts.paths.supportFolder)),
      status_(std::make_shared<qevkit::IvuVaultStatus>()) {
    qevkit::IvuVaultBridge::Parts p;
    p.defaults = &parts.defaults;
    p.home = parts.paths.home;
    p.clock = parts.clock;
    p.runner = std::make_shared<qevkit::ProcessRunner>(qevkit::ProcessRunner::AllowList{parts.paths.home, {}, {}});
    // Captures `this`; the destructor waits for the pool, so queued work does not outlive the
    // vault.
    p.background = [this](std::function<void()> work) { pool_.post(std::move(work)); };
    const qevkit::BylawPlaces places{parts.paths.home, parts.paths.supportFolder};
    // Each call reloads the law document from the store and captures its reach at the given time.
    p.law = [store = qevkit::BylawService::DocumentStore::over(parts.defaults, places, parts.clock),
             places](qevkit::TimePoint now) {
        qevkit::BylawDocument doc = qevkit::BylawService::loadDocument(store);
        qevkit::BylawReachSnapshot reach = qevkit::BylawReachSnapshot::capture(doc, places, now, nullptr);
        return std::pair(std::move(doc), std::move(reach));
    };
    if (parts.compiles) {
        // A weak pointer lets an outcome posted after the vault is destroyed be dropped. `gui` is
        // captured by reference, so that scheduler must outlive the compile scheduler.
        std::weak_ptr<qevkit::IvuVaultStatus> status = status_;
        qevkit::Scheduler& gui = parts.gui;
        p.sink = std::make_shared<qevkit::VaultCompileScheduler>(
            qevkit::VaultCompiler(root_), [status, &gui](const qevkit::VaultCompileScheduler::Outcome& outcome) {
                gui.post([status, outcome] {
                    if (const auto held = status.lock()) held->record(outcome);
                });
            });
    }
    bridge_ = std::make_unique<qevkit::IvuVaultBridge>(std::move(p));
}

// Blocks until background work already posted has finished.
NotesVault::~NotesVault() { pool_.waitForDone(); }

void NotesVault::refreshed(bool reviewsChanged, const std::vector<std::string>& watchRoots,
                           const std::shared_ptr<const std::vector<qevkit::QevReview>>& reviews) {
    lastRoots_ = watchRoots;
    lastReviews_ = reviews;
    // Passes "unmeasured" when no law-key source is set, and false for the forcing flag.
    bridge_->refreshed(reviewsChanged, watchRoots, reviews,
                       sources_.decisions ? sources_.decisions() : std::vector<qevkit::DecisionRecord>{},
                       sources_.lawKey ? sources_.lawKey() : "unmeasured", false);
}

void NotesVault::turnedOn() {
    // Replays the last remembered roots and reviews, which are empty or null before any refresh,
    // with an empty key and the forcing flag true.
    bridge_->refreshed(false, lastRoots_, lastReviews_,
                       sources_.decisions ? sources_.decisions() : std::vector<qevkit::DecisionRecord>{}, "", true);
}

void installNotesVault(HubNeighbours& neighbours, NotesVault& vault) {
    // Captures the vault by reference.
    neighbours.feedNotesVault = [&vault](bool reviewsChanged, const std::vector<std::string>& watchRoots,
                                         const std::shared_ptr<const std::vector<qevkit::QevReview>>& reviews) {
        vault.refreshed(reviewsChanged, watchRoots, reviews);
    };
}

}  // namespace vantorel
