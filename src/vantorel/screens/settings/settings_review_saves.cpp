/*
 * Runs the settings window's repository saves through one ReviewSettingsSession and sends each
 * outcome to where it is shown. Delivery results go into the view store, while engine-switch
 * results and tier notes go into this object's own note and error. save starts a session save and
 * records its origin; when the session emits saveFinished, finished reads that origin back to pick
 * the destination. chooseTier bypasses the session and runs the tier writer on the worker pool,
 * guarded by a ticket from the shared repository writes. Every outcome ends with the changed
 * signal.
 */
#include "vantorel/screens/settings/settings_review_saves.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/config/qev_config_service.h"
#include "qevkit/settings/review/settings_engine_tier_note.h"
#include "qevkit/settings/review/settings_engine_tier_write.h"
#include "qevkit/settings/review/settings_review_words.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/reviewpanes/review_settings_session.h"
#include "vantorel/screens/settings/settings_context.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/configuration/configuration_state.h"

namespace vantorel {

SettingsReviewSaves::SettingsReviewSaves(AppState& state, SettingsViewStore& view)
    : QObject(&view), state_(state), view_(view) {
    // of() searches for this object name. With the view store as parent, the object can be found
    // again and is deleted along with the store.
    setObjectName("settings-review-saves");
    // The session reads the current config from the configuration state and the saved one from the
    // config service, and writes edits through that service. It calls refreshQev afterwards and
    // shares the repository writes that the tier writer also uses.
    session_ = new ReviewSettingsSession(
        ReviewSettingsSession::Parts{
            state.workers(), state.context().clock, [&state] { return state.configuration().qevConfig(); },
            [service = &state.context().qevConfigService] { return service->savedConfig(); },
            [service = &state.context().qevConfigService](const qevkit::QevConfig& from, const qevkit::QevConfig& to) {
                service->saveConfigEdit(from, to);
            },
            [&state] { state.refreshQev(); }, state.repoConfigWrites()},
        this);
    connect(session_, &ReviewSettingsSession::saveChanged, this, &SettingsReviewSaves::changed);
    connect(session_, &ReviewSettingsSession::saveFinished, this, &SettingsReviewSaves::finished);
}

SettingsReviewSaves::~SettingsReviewSaves() = default;

SettingsReviewSaves& SettingsReviewSaves::of(AppState& state, SettingsViewStore& view) {
    // Only the view store's direct children are searched, by object name, so each store gets at
    // most one, made on the first call.
    if (auto* saves = view.findChild<SettingsReviewSaves*>("settings-review-saves", Qt::FindDirectChildrenOnly))
        return *saves;
    return *new SettingsReviewSaves(state, view);
}

bool SettingsReviewSaves::saving() const { return session_->saving(); }

void SettingsReviewSaves::noteEngineShown() { session_->notePipelinePaneShown(); }

bool SettingsReviewSaves::save(Origin origin) {
    // While a save runs, the busy message goes to the caller's own line, either the delivery error
    // in the view store or the engine error here, and nothing is started.
    if (session_->saving()) {
        const std::string busy = qevkit::L10n::shared().t("vl.settings.saveUnderWay");
        if (origin == Origin::delivery)
            view_.update([&](SettingsViewState& v) { v.deliveryError = busy; });
        else
            engineError_ = busy;
        emit changed();
        return false;
    }
    // The switch writes "enabled" as the user's choice when it moved since
    // the section appeared; the other saves keep each repository's own.
    const auto pane =
        origin == Origin::engineSwitch ? qevkit::ReviewSettingsPane::pipeline : qevkit::ReviewSettingsPane::heartbeat;
    // Remembered for finished. The busy check above keeps a second save from overwriting it while
    // one is still running.
    origin_ = origin;
    return session_->save(pane);
}

void SettingsReviewSaves::chooseTier(qevkit::SettingsEngineTier tier, qevkit::SettingsEngineScope scope,
                                     std::string prefix) {
    // The watch roots are copied now, on the GUI thread, and moved into the job; `count` keeps
    // their number for the note.
    std::vector<std::string> roots = state_.configuration().qevConfig().watchRoots;
    const std::size_t count = roots.size();
    const std::shared_ptr<RepoConfigWrites>& writes = state_.repoConfigWrites();
    // The ticket is taken on the GUI thread before the job is queued, so tickets follow the order
    // in which the choices were made.
    const std::uint64_t ticket = writes->nextTierTicket();
    state_.workers().run(
        this,
        [tier, scope, roots = std::move(roots), clock = state_.context().clock, writes,
         ticket]() -> std::optional<qevkit::SettingsEngine::TierWriteResult> {
            // Held for the whole claim-and-write, not only for the claim.
            const auto held = writes->hold();
            // A newer choice already in the files: writing this one would undo it.
            if (!writes->claimTier(ticket)) return std::nullopt;
            return qevkit::SettingsEngine::writeTier(tier, scope, roots, *clock);
        },
        [this, count,
         prefix = std::move(prefix)](const std::optional<qevkit::SettingsEngine::TierWriteResult>& written) {
            if (!written) return;  // the newer choice names its own outcome
            const qevkit::SettingsEngine::TierWriteResult& result = *written;
            // Refusals too belong to the status line; the error line stays for
            // the saves that failed outright.
            engineNote_ = prefix + " \u00b7 " + qevkit::SettingsEngine::tierNote(result, count, qevkit::L10n::shared());
            engineError_.reset();
            emit changed();
            // The reviews are read again only after a write has actually happened.
            state_.refreshQev();
        });
}

void SettingsReviewSaves::finished() {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    // The root count is read when the save finishes, not when it starts.
    const std::size_t roots = state_.configuration().qevConfig().watchRoots.size();
    // A save counts as ok when the session holds no save error.
    const bool ok = !session_->saveError().has_value();
    switch (origin_) {
        case Origin::delivery:
            view_.update([&](SettingsViewState& v) {
                if (ok) {
                    // On success the note replaces any error, and on failure the error replaces
                    // the note, so the delivery card shows one or the other.
                    v.deliveryNote = qevkit::SettingsDelivery::savedNote(roots, l10n);
                    v.deliveryError.reset();
                } else {
                    v.deliveryError = *session_->saveError();
                    v.deliveryNote.reset();
                }
            });
            break;
        case Origin::engineSwitch:
            if (ok) {
                engineNote_ = qevkit::SettingsDelivery::savedNote(roots, l10n);
                engineError_.reset();
            } else {
                // On failure the earlier engine note is kept beside the new error.
                engineError_ = *session_->saveError();
            }
            break;
    }
    emit changed();
}

}  // namespace vantorel
