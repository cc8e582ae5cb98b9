/*
 * Holds the console's Save and first-run state and runs Save on the worker pool. save() builds its
 * request on the GUI thread from the hub's configuration and the kill switch noted when the
 * pipeline pane first appeared. It then writes off-thread, posting progress back as queued calls,
 * and on completion records a note or an error, clears the saving flag and asks the hub to
 * refresh. The first-run setters emit firstRunChanged for the views that follow it.
 */
#include "vantorel/screens/reviewpanes/review_settings_session.h"

#include <QPointer>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/lexicon/qev_reader_lexicon.h"
#include "qevkit/review/settingssave/review_settings_save.h"
#include "vantorel/services/workers/worker_pool.h"

namespace vantorel {

ReviewSettingsSession::ReviewSettingsSession(Parts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)) {}

void ReviewSettingsSession::notePipelinePaneShown() {
    // Only the first call records. Later showings keep that value, so a Save compares against the
    // switch as it stood on opening.
    if (!pipelineEnabledAtOpen_) pipelineEnabledAtOpen_ = parts_.config().enabled;
}

bool ReviewSettingsSession::save(qevkit::ReviewSettingsPane pane) {
    // A second request while one runs is refused and does not queue.
    if (saving_) return false;
    saving_ = true;
    progress_ = {0, 0};
    emit saveChanged();

    qevkit::ReviewSettingsSaveRequest request;
    request.config = parts_.config();
    request.pane = pane;
    request.pipelineEnabledAtOpen = pipelineEnabledAtOpen_;
    request.readerLanguage = qevkit::L10n::shared().activeLocale();
    // Progress updates are posted as queued calls from the pool. The QPointer makes them do
    // nothing when the session is gone, and the saving_ check drops updates that arrive after
    // completion.
    QPointer<ReviewSettingsSession> self(this);
    auto progress = [self](std::size_t done, std::size_t total) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, done, total] {
                if (!self || !self->saving_) return;
                self->progress_ = {done, total};
                emit self->saveChanged();
            },
            Qt::QueuedConnection);
    };
    parts_.pool.run(
        this,
        [request = std::move(request), clock = parts_.clock, progress, writes = parts_.writes,
         store =
             [edit = parts_.storeEdit, from = parts_.savedConfig()](const qevkit::QevConfig& to) {
                 // Only the user's edits: what another writer saved while the
                 // repositories were written stays.
                 edit(from, to);
             }]() mutable {
            RepoConfigWrites::Held held;
            // With no writes object, nothing is held and the repositories are written directly.
            if (writes) held = writes->hold();
            request.readerTable = qevkit::QevReaderLexiconCache::shared().installed(request.config.toolRoot);
            return qevkit::saveReviewSettings(request, {*clock, store, progress});
        },
        [this, pane](qevkit::ReviewSettingsSaveOutcome outcome) {
            // The current configuration is read, not the request's copy, so the count reflects
            // roots added while the Save ran.
            const qevkit::QevConfig now = parts_.config();
            if (outcome.succeeded()) {
                // After a successful pipeline Save, the latch moves to the current switch, so the
                // next Save compares against what was just written.
                if (pane == qevkit::ReviewSettingsPane::pipeline) pipelineEnabledAtOpen_ = now.enabled;
                saveNote_ = qevkit::L10n::shared().t("vl.qev.reviewSettingsSavedToRepo",
                                                     {{"count", std::to_string(now.watchRoots.size())}});
                saveError_.reset();
            } else {
                saveError_ = outcome.errorDescription();
                saveNote_.reset();
            }
            // Cleared before the signals, so listeners already see the Save as finished.
            saving_ = false;
            emit saveChanged();
            emit saveFinished();
            if (parts_.refresh) parts_.refresh();
        });
    return true;
}

void ReviewSettingsSession::showAllRepos() {
    if (showAllRepos_) return;
    showAllRepos_ = true;
    emit firstRunChanged();
}

void ReviewSettingsSession::setFirstRunNote(std::string note) {
    firstRunNote_ = std::move(note);
    emit firstRunChanged();
}

}  // namespace vantorel
