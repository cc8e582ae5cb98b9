/*
 * Builds the data exports and the diagnostics report from the hub's state. `take` copies the state
 * into a `Taken` whose `ExportSnapshot` views point into those copies. `completed` then adds the
 * fleet-only disk reads on whichever thread makes the text. `exportToUserChosenFile` does
 * everything in place, making the text before the chooser opens. `startExport` splits the same
 * work into a pool job that makes the text, a callback that asks the chooser, and a second pool
 * job that writes the file. `inFlight_` refuses an overlapping export, and `publish` turns every
 * outcome into the `ExportState` note. The diagnostics report follows the same pattern: a draft is
 * taken from the state, then `diagnosticsText` adds the vault summary and the tool paths read from
 * disk.
 */
#include "vantorel/services/export/data_export_service.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include "qevkit/export/diagnostics/diagnostics_report.h"
#include "qevkit/export/payload/export_file.h"
#include "qevkit/export/payload/export_payload.h"
#include "qevkit/export/rows/export_scrub.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/toolpaths/path_resolver.h"
#include "qevkit/foundation/userconfig/config.h"
#include "qevkit/live/collisions/collision_engine.h"
#include "qevkit/live/sessions/audit_repo.h"
#include "qevkit/live/sessions/live_session.h"
#include "qevkit/notifications/queue/notify_queue.h"
#include "qevkit/review/alerts/alert_item.h"
#include "qevkit/review/config/qev_config.h"
#include "qevkit/review/status/qev_root_health.h"
#include "qevkit/team/enrolment/team_enrolment_reading.h"
#include "vantorel/services/export/export_chooser.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/exports/export_state.h"
#include "vantorel/state/live/live_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"
#include "vantorel/state/team/team_state.h"

namespace vantorel {

using qevkit::ExportKind;
using qevkit::L10n;

namespace {

// An empty setting means no override. The result views `text`, so `text` must outlive it;
// `diagnosticsText` passes draft fields that do.
std::optional<std::string_view> overrideOf(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

// Returns empty when Qt has no writable location or the folder does not exist, so `startFolder`
// moves on to its next candidate.
std::string existingFolder(QStandardPaths::StandardLocation location) {
    const QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty() || !QDir(folder).exists()) return {};
    return folder.toStdString();
}

// The trailing return covers a value outside the listed cases and falls back to "Live".
const char* tabWord(PopupTab tab) {
    switch (tab) {
        case PopupTab::live: return "Live";
        case PopupTab::kestrune: return "Kestrune";
        case PopupTab::audit: return "Audit";
    }
    return "Live";
}

}  // namespace

// `hardware_concurrency` returns 0 when unknown, which gives 4 threads. Otherwise the count is
// capped: 16 cores give 8, and 2 cores give 2.
unsigned DataExportService::textThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 4 : std::min(cores, kMostTextThreads);
}

DataExportService::DataExportService(Parts parts) : parts_(std::move(parts)) {}
DataExportService::~DataExportService() = default;

// What an export is made from, taken on the GUI thread: the reviews shared,
// the other lists (a few hundred rows at most) copied, so the text can be
// made anywhere while the state moves on.
struct DataExportService::DiagnosticsDraft {
    qevkit::DiagnosticsFacts facts;
    std::string nodeOverride;
    std::string kestruneOverride;
};

// Owns the copies that the snapshot's views point into. It is handed around only through a
// `shared_ptr` to const and used in place, so those views stay valid while the text is made.
struct DataExportService::Taken {
    ReviewsState::Reviews reviews;
    std::vector<qevkit::LiveSession> sessions;
    std::vector<qevkit::Collision> collisions;
    std::vector<qevkit::QevRootHealth> rootHealth;
    std::vector<qevkit::AuditRepo> auditRepos;
    std::vector<qevkit::AlertItem> alerts;
    SessionHistoryFacts history;
    qevkit::QevConfig config;
    qevkit::ExportSnapshot snapshot;  // views of the above
    // Fleet only: what the disk adds to the snapshot, read where the text
    // is made.
    std::optional<DiagnosticsDraft> diagnostics;
    // Fleet only: the team vault's summary, read from the keyring where the
    // text is made; none: the draft's as the state held it.
    std::function<qevkit::TeamVaultSummary()> vault;
    std::string supportFolder;
    std::string home;
};

std::shared_ptr<const DataExportService::Taken> DataExportService::take(ExportKind kind) const {
    const ExportNeighbours& n = parts_.neighbours;
    auto t = std::make_shared<Taken>();
    t->reviews = parts_.reviews.sharedReviews();
    t->sessions = parts_.live.liveSessions();
    t->collisions = parts_.live.collisions();
    t->rootHealth = parts_.reviews.qevRootHealth();
    t->auditRepos = parts_.live.auditRepos();
    t->alerts = parts_.alerts.alerts();
    // A missing neighbour hook leaves empty facts rather than failing the export.
    t->history = n.sessionHistory ? n.sessionHistory() : SessionHistoryFacts{};
    t->config = parts_.configuration.qevConfig();

    qevkit::ExportSnapshot& s = t->snapshot;
    s.generatedAt = parts_.clock->now();
    s.version = parts_.build.shortVersion;
    s.build = parts_.build.buildVersion;
    s.sessions = t->sessions;
    s.collisions = t->collisions;
    s.reviews = *t->reviews;
    s.qevConfig = &t->config;
    s.unread = parts_.reviews.qevStatus().unreadCount;
    s.rootHealth = t->rootHealth;
    s.surfaceDoctor = n.surfaceDoctor ? n.surfaceDoctor() : std::nullopt;
    s.auditRepos = t->auditRepos;
    s.alerts = t->alerts;
    s.selectedProject = t->history.selectedProject;
    s.searchTerm = t->history.searchTerm;
    s.roleFilter = t->history.roleFilter;
    s.exchanges = t->history.exchanges;
    s.projects = t->history.projects;
    s.stats = t->history.stats;
    // Only a fleet export reads self-track, the vault and the diagnostics. Its support and home
    // folders are also taken only here, and `completed` relies on `diagnostics` being set to know
    // it is a fleet export.
    if (kind == ExportKind::fleet) {
        s.selfTrack = n.selfTrackStatus ? n.selfTrackStatus(t->config) : std::nullopt;
        // Only the reader is built here; the keyring is read later, in `completed`, on the thread
        // that makes the text.
        t->vault = vaultReader();
        t->diagnostics = diagnosticsDraft(t->sessions, t->config, t->rootHealth);
        t->supportFolder = parts_.supportFolder;
        t->home = parts_.home;
    }
    return t;
}

// Static, and it reads only `taken`, so it can run on a pool thread while the GUI state moves on.
// It returns a copy, leaving the shared `Taken` untouched.
qevkit::ExportSnapshot DataExportService::completed(const Taken& taken) {
    qevkit::ExportSnapshot s = taken.snapshot;
    if (taken.diagnostics) {
        // The pending notify-queue entries are counted as of the snapshot's `generatedAt`, not the
        // moment of the read.
        s.notifyQueuePending =
            static_cast<std::int64_t>(qevkit::QevNotifyQueue::listPending(taken.supportFolder, s.generatedAt).size());
        // The report quotes error texts and summaries: it passes the same
        // scrubber as every other free text of the file.
        s.diagnosticsText =
            qevkit::ExportScrub::scrubText(diagnosticsText(*taken.diagnostics, taken.vault, taken.home));
    }
    return s;
}

nlohmann::json DataExportService::payload(ExportKind kind, bool includeKestruneBodies) const {
    // Takes, completes and builds on the caller's thread, in one call.
    return qevkit::ExportPayload::build(kind, completed(*take(kind)), includeKestruneBodies);
}

std::optional<std::string> DataExportService::choose(ExportKind kind) {
    // The Qt dialog chooser is created lazily, only if `setChooser` gave none.
    if (!chooser_) chooser_ = std::make_shared<FileDialogExportChooser>();
    const qevkit::TimePoint now = parts_.clock->now();
    const ExportChooser::Request request{L10n::shared().t("vl.services.export", {{"title", qevkit::exportTitle(kind)}}),
                                         qevkit::ExportPayload::defaultFilename(kind, now), qevkit::honestyNote(kind),
                                         startFolder()};
    std::optional<std::string> path = chooser_->choose(request);
    // An empty path from a chooser is treated as a cancel.
    if (path && path->empty()) return std::nullopt;
    // Remembers the chosen file's folder for the next dialog, and only when a path was chosen.
    if (path) lastFolder_ = QFileInfo(QString::fromStdString(*path)).absolutePath().toStdString();
    return path;
}

std::string DataExportService::startFolder() const {
    // A remembered folder that was deleted since is skipped.
    if (!lastFolder_.empty() && QDir(QString::fromStdString(lastFolder_)).exists()) return lastFolder_;
    for (const auto location : {QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation})
        if (std::string folder = existingFolder(location); !folder.empty()) return folder;
    return parts_.home;
}

namespace {

std::expected<ExportResult, std::string> written(ExportKind kind, const std::string& path,
                                                 const qevkit::ExportText& text) {
    // A write failure becomes the error string from `PrivateWriteReason` rather than an exception.
    if (auto done = qevkit::ExportFile::write(text.views(), path); !done)
        return std::unexpected(qevkit::PrivateWriteReason::of(done.error()));
    // The reported byte count is the text's size, not a size read back from disk.
    const auto bytes = static_cast<std::int64_t>(text.bytes());
    return ExportResult{path, bytes, kind,
                        L10n::shared().t("vl.services.wroteBytes", {{"count", std::to_string(bytes)}})};
}

}  // namespace

std::expected<ExportResult, std::string> DataExportService::exportToUserChosenFile(ExportKind kind,
                                                                                   bool includeKestruneBodies) {
    qevkit::ExportText text;
    // Any exception while making the text becomes the error, and the chooser is never opened.
    try {
        text = qevkit::ExportPayload::textInPieces(kind, completed(*take(kind)), includeKestruneBodies, textThreads());
    } catch (const std::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
    // The text was made in place, so the current thread is recorded.
    madeOn_ = std::this_thread::get_id();
    const std::optional<std::string> path = choose(kind);
    // A cancel counts as success, with no path and 0 bytes; `publish` reports it as cancelled, not
    // failed.
    if (!path) return ExportResult{std::nullopt, 0, kind, "cancelled"};
    return written(kind, *path, text);
}

std::optional<ExportResult> DataExportService::publish(ExportKind kind,
                                                       std::expected<ExportResult, std::string> result) {
    // A failure sets the note with its error flag true and returns none.
    if (!result) {
        parts_.exports.setOutcome(L10n::shared().t("vl.app.exportFailed", {{"localizedDescription", result.error()}}),
                                  true);
        return std::nullopt;
    }
    if (!result->path)
        parts_.exports.setOutcome(L10n::shared().t("vl.app.exportCancelled"), false);
    else
        parts_.exports.setOutcome(L10n::shared().t("vl.app.exportedBytesTo", {{"title", qevkit::exportTitle(kind)},
                                                                              {"bytes", std::to_string(result->bytes)},
                                                                              {"path", *result->path}}),
                                  false);
    return *std::move(result);
}

std::optional<ExportResult> DataExportService::exportData(ExportKind kind, bool includeKestruneBodies) {
    return publish(kind, exportToUserChosenFile(kind, includeKestruneBodies));
}

void DataExportService::startExport(ExportKind kind, bool includeKestruneBodies,
                                    std::function<void(std::optional<ExportResult>)> done) {
    // While an export is running, a new request starts nothing and `done` gets none. Without a
    // pool, the request runs synchronously through `exportData`.
    if (inFlight_ || !parts_.pool) {
        if (!inFlight_) {
            auto result = exportData(kind, includeKestruneBodies);
            if (done) done(std::move(result));
        } else if (done) {
            done(std::nullopt);
        }
        return;
    }
    // `inFlight_` is cleared only in `finish`, which every later path reaches: make error, cancel,
    // or write result.
    inFlight_ = true;
    parts_.exports.setOutcome(L10n::shared().t("vl.app.exporting", {{"title", qevkit::exportTitle(kind)}}), false);
    // Captures `this`, so the service must outlive the pool callbacks.
    auto finish = [this, kind, done = std::move(done)](std::expected<ExportResult, std::string> result) {
        inFlight_ = false;
        auto outcome = publish(kind, std::move(result));
        if (done) done(std::move(outcome));
    };
    using Made = std::expected<std::shared_ptr<const qevkit::ExportText>, std::string>;
    struct Text {
        Made made;
        std::thread::id madeOn;
    };
    // The state is taken now, before any pool work, so the export reflects the moment it was asked
    // for.
    std::shared_ptr<const Taken> taken = take(kind);
    WorkerPool& pool = *parts_.pool;
    pool.run(
        &parts_.exports,
        [taken, kind, includeKestruneBodies]() -> Text {
            try {
                return {std::make_shared<const qevkit::ExportText>(qevkit::ExportPayload::textInPieces(
                            kind, completed(*taken), includeKestruneBodies, textThreads())),
                        std::this_thread::get_id()};
            } catch (const std::exception& error) {
                return {std::unexpected(std::string(error.what())), std::this_thread::get_id()};
            }
        },
        [this, kind, finish, &pool](Text text) {
            madeOn_ = text.madeOn;
            // A failure to make the text goes straight to `finish`, and no chooser opens.
            if (!text.made) return finish(std::unexpected(std::move(text.made.error())));
            const std::optional<std::string> path = choose(kind);
            if (!path) return finish(ExportResult{std::nullopt, 0, kind, "cancelled"});
            // The text is held by a `shared_ptr`, so the write job takes it without copying.
            // `finish` receives whatever `written` returns.
            pool.run(
                &parts_.exports, [kind, path = *path, made = *text.made] { return written(kind, path, *made); },
                finish);
        });
}

std::string DataExportService::diagnosticsReport() const {
    // Uses the two-argument `diagnosticsText`, so the vault is not re-read here. The team facts
    // come from `parts_.team` as `diagnosticsDraft` reads it.
    if (parts_.refreshVaultSummary) parts_.refreshVaultSummary();
    return diagnosticsText(
        diagnosticsDraft(parts_.live.liveSessions(), parts_.configuration.qevConfig(), parts_.reviews.qevRootHealth()),
        parts_.home);
}

void DataExportService::startDiagnosticsReport(QObject* receiver, std::function<void(std::string)> done) const {
    // What the draft's spans point into, kept with it until the text is made.
    struct Held {
        std::vector<qevkit::LiveSession> sessions;
        qevkit::QevConfig config;
        std::vector<qevkit::QevRootHealth> rootHealth;
        std::optional<DiagnosticsDraft> draft;
        std::function<qevkit::TeamVaultSummary()> vault;
        std::string home;
    };
    auto held = std::make_shared<Held>();
    held->sessions = parts_.live.liveSessions();
    held->config = parts_.configuration.qevConfig();
    held->rootHealth = parts_.reviews.qevRootHealth();
    // The draft is built only after the copies sit in `held`, so its spans view `held`'s own
    // vectors and not temporaries.
    held->draft = diagnosticsDraft(held->sessions, held->config, held->rootHealth);
    held->vault = vaultReader();
    held->home = parts_.home;
    auto make = [held] { return diagnosticsText(*held->draft, held->vault, held->home); };
    // Without a pool, `done` is called synchronously, before this returns.
    if (!parts_.pool) {
        if (done) done(make());
        return;
    }
    parts_.pool->run(receiver, std::move(make), [done = std::move(done)](std::string report) {
        if (done) done(std::move(report));
    });
}

// The hook and endpoint are captured by value now, so the later call reads the keyring without
// touching the service. A missing read hook summarizes an empty `TeamVaultRead`.
std::function<qevkit::TeamVaultSummary()> DataExportService::vaultReader() const {
    if (!parts_.refreshVaultSummary) return {};
    return [read = parts_.neighbours.readTeamVault, endpoint = parts_.config.teamCloudEndpoint()] {
        return qevkit::TeamVault::summarize(read ? read(endpoint) : qevkit::TeamVaultRead{});
    };
}

// Takes the draft by value, so the vault summary overwrites the enrolment facts in this copy only.
std::string DataExportService::diagnosticsText(DiagnosticsDraft draft,
                                               const std::function<qevkit::TeamVaultSummary()>& vault,
                                               const std::string& home) {
    if (vault) {
        const qevkit::TeamVaultSummary summary = vault();
        draft.facts.enrolment = summary.reading();
        draft.facts.activeVaultTeamShort = summary.activeTeamShort;
    }
    return diagnosticsText(draft, home);
}

// This is the part that reads the disk: the node and session-history tool paths are resolved
// against `home` with the draft's overrides, and surface presence is checked.
std::string DataExportService::diagnosticsText(const DiagnosticsDraft& draft, const std::string& home) {
    qevkit::DiagnosticsFacts f = draft.facts;
    f.node = qevkit::PathResolver::resolveNode(overrideOf(draft.nodeOverride), home);
    f.kestrune = qevkit::PathResolver::resolveKestrune(overrideOf(draft.kestruneOverride), home);
    f.surfaces = qevkit::DiagnosticsReport::surfacePresence(home);
    return qevkit::DiagnosticsReport::build(f);
}

DataExportService::DiagnosticsDraft DataExportService::diagnosticsDraft(
    std::span<const qevkit::LiveSession> sessions, const qevkit::QevConfig& config,
    std::span<const qevkit::QevRootHealth> rootHealth) const {
    const ExportNeighbours& n = parts_.neighbours;
    const qevkit::Config& user = parts_.config;
    // Overrides are copied as strings here and resolved later, wherever the text is made.
    DiagnosticsDraft draft{{}, user.nodeOverride(), user.kestruneOverride()};
    qevkit::DiagnosticsFacts& f = draft.facts;
    f.generatedAt = parts_.clock->now();
    f.shortVersion = parts_.build.shortVersion;
    f.buildVersion = parts_.build.buildVersion;
    f.gitCommit = parts_.build.gitCommit;
    f.gitState = parts_.build.gitState;
    f.buildDate = parts_.build.buildDate;
    f.providerDir = user.providerDir();
    f.teamEndpoint = user.teamCloudEndpoint();
    f.enrolment = parts_.team.enrolmentReading();
    f.activeVaultTeamShort = parts_.team.activeVaultTeamShort();
    f.envCheck = parts_.activity.envCheck();
    f.sessions = sessions;
    f.filterActiveOnly = parts_.live.liveFilterActiveOnly();
    f.filterProject = parts_.live.liveFilterProject();
    f.qevConfig = &config;
    f.qevStatus = parts_.reviews.qevStatus();
    f.suggestedRoots = parts_.suggestedRootCount ? parts_.suggestedRootCount() : 0;
    f.rootHealth = rootHealth;
    f.surfaceDoctor = n.surfaceDoctor ? n.surfaceDoctor() : std::nullopt;
    // What the window shows is preferred. Otherwise the status is computed from `config`, and its
    // ready flag and summary are filled only when a status exists.
    if (n.selfTrackShown) {
        // What the window shows; the checklist only once it was measured.
        SelfTrackShown shown = n.selfTrackShown();
        f.selfTrackReady = shown.ready;
        f.selfTrackSummary = std::move(shown.summary);
        f.selfTrack = std::move(shown.status);
    } else {
        f.selfTrack = n.selfTrackStatus ? n.selfTrackStatus(config) : std::nullopt;
        if (f.selfTrack) {
            f.selfTrackReady = f.selfTrack->ready();
            f.selfTrackSummary = f.selfTrack->summary();
        }
    }
    const ContinuityFacts continuity = n.continuity ? n.continuity() : ContinuityFacts{};
    f.autoHandoff = continuity.autoHandoff;
    f.lastHandoffAt = continuity.lastHandoffAt;
    f.lastHandoffError = continuity.lastHandoffError;
    // False when no crash-banner hook is set.
    f.crashBanner = parts_.crashBanner && parts_.crashBanner();
    // The sidebar selection is recorded only when one exists; otherwise it is left unset.
    if (auto selection = parts_.navigation.sidebarSelection())
        f.sidebarSelection = std::string(qevkit::rawValue(*selection));
    f.menubarTab = tabWord(parts_.navigation.tab());
    return draft;
}

}  // namespace vantorel
