#include "vantorel/services/export/data_export_service.h"

#include <QDir>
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
#include "qevkit/notifications/queue/notify_queue.h"
#include "vantorel/services/export/export_chooser.h"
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

std::optional<std::string_view> overrideOf(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

std::string downloadsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) return {};
    return folder.toStdString();
}

const char* tabWord(PopupTab tab) {
    switch (tab) {
        case PopupTab::live: return "Live";
        case PopupTab::kestrune: return "Kestrune";
        case PopupTab::audit: return "Audit";
    }
    return "Live";
}

}  // namespace

DataExportService::DataExportService(Parts parts) : parts_(std::move(parts)) {}
DataExportService::~DataExportService() = default;

nlohmann::json DataExportService::payload(ExportKind kind, bool includeKestruneBodies) const {
    const ExportNeighbours& n = parts_.neighbours;
    const qevkit::QevConfig& config = parts_.configuration.qevConfig();
    const SessionHistoryFacts history = n.sessionHistory ? n.sessionHistory() : SessionHistoryFacts{};

    qevkit::ExportSnapshot s;
    s.generatedAt = parts_.clock->now();
    s.version = parts_.build.shortVersion;
    s.build = parts_.build.buildVersion;
    s.sessions = parts_.live.liveSessions();
    s.collisions = parts_.live.collisions();
    s.reviews = parts_.reviews.qevReviews();
    s.qevConfig = &config;
    s.unread = parts_.reviews.qevStatus().unreadCount;
    s.rootHealth = parts_.reviews.qevRootHealth();
    s.surfaceDoctor = n.surfaceDoctor ? n.surfaceDoctor() : std::nullopt;
    s.auditRepos = parts_.live.auditRepos();
    s.alerts = parts_.alerts.alerts();
    s.selectedProject = history.selectedProject;
    s.searchTerm = history.searchTerm;
    s.roleFilter = history.roleFilter;
    s.exchanges = history.exchanges;
    s.projects = history.projects;
    s.stats = history.stats;
    if (kind == ExportKind::fleet) {
        s.selfTrack = n.selfTrackStatus ? n.selfTrackStatus(config) : std::nullopt;
        s.notifyQueuePending = static_cast<std::int64_t>(
            qevkit::QevNotifyQueue::listPending(parts_.supportFolder, parts_.clock->now()).size());
        // The report quotes error texts and summaries: it passes the same
        // scrubber as every other free text of the file.
        s.diagnosticsText = qevkit::ExportScrub::scrubText(diagnosticsReport());
    }
    return qevkit::ExportPayload::build(kind, s, includeKestruneBodies);
}

std::expected<ExportResult, std::string> DataExportService::exportToUserChosenFile(ExportKind kind,
                                                                                   bool includeKestruneBodies) {
    std::string data;
    try {
        data = qevkit::ExportPayload::serialise(payload(kind, includeKestruneBodies));
    } catch (const std::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
    if (!chooser_) chooser_ = std::make_shared<FileDialogExportChooser>();
    const qevkit::TimePoint now = parts_.clock->now();
    const ExportChooser::Request request{L10n::shared().t("vl.services.export", {{"title", qevkit::exportTitle(kind)}}),
                                         qevkit::ExportPayload::defaultFilename(kind, now), qevkit::honestyNote(kind),
                                         downloadsFolder()};
    const std::optional<std::string> path = chooser_->choose(request);
    if (!path || path->empty()) return ExportResult{std::nullopt, 0, kind, "cancelled"};
    if (auto written = qevkit::ExportFile::write(data, *path); !written)
        return std::unexpected(qevkit::PrivateWriteReason::of(written.error()));
    const auto bytes = static_cast<std::int64_t>(data.size());
    return ExportResult{*path, bytes, kind,
                        L10n::shared().t("vl.services.wroteBytes", {{"count", std::to_string(bytes)}})};
}

std::optional<ExportResult> DataExportService::exportData(ExportKind kind, bool includeKestruneBodies) {
    auto result = exportToUserChosenFile(kind, includeKestruneBodies);
    if (!result) {
        parts_.exports.setOutcome(L10n::shared().t("vl.app.exportFailed", {{"localizedDescription", result.error()}}),
                                  true);
        return std::nullopt;
    }
    if (!result->path)
        parts_.exports.setOutcome(L10n::shared().t("vl.app.exportCancelled"), false);
    else
        parts_.exports.setOutcome(L10n::shared().t("vl.app.exportedBytes", {{"title", qevkit::exportTitle(kind)},
                                                                            {"bytes", std::to_string(result->bytes)}}),
                                  false);
    return *std::move(result);
}

std::string DataExportService::diagnosticsReport() const {
    if (parts_.refreshVaultSummary) parts_.refreshVaultSummary();
    const ExportNeighbours& n = parts_.neighbours;
    const qevkit::QevConfig& config = parts_.configuration.qevConfig();
    const qevkit::Config& user = parts_.config;

    qevkit::DiagnosticsFacts f;
    f.generatedAt = parts_.clock->now();
    f.shortVersion = parts_.build.shortVersion;
    f.buildVersion = parts_.build.buildVersion;
    f.gitCommit = parts_.build.gitCommit;
    f.gitState = parts_.build.gitState;
    f.buildDate = parts_.build.buildDate;
    f.node = qevkit::PathResolver::resolveNode(overrideOf(user.nodeOverride()), parts_.home);
    f.kestrune = qevkit::PathResolver::resolveKestrune(overrideOf(user.kestruneOverride()), parts_.home);
    f.providerDir = user.providerDir();
    f.teamEndpoint = user.teamCloudEndpoint();
    f.enrolment = parts_.team.enrolmentReading();
    f.activeVaultTeamShort = parts_.team.activeVaultTeamShort();
    f.envCheck = parts_.activity.envCheck();
    f.surfaces = qevkit::DiagnosticsReport::surfacePresence(parts_.home);
    f.sessions = parts_.live.liveSessions();
    f.filterActiveOnly = parts_.live.liveFilterActiveOnly();
    f.filterProject = parts_.live.liveFilterProject();
    f.qevConfig = &config;
    f.qevStatus = parts_.reviews.qevStatus();
    f.suggestedRoots = parts_.suggestedRootCount ? parts_.suggestedRootCount() : 0;
    f.rootHealth = parts_.reviews.qevRootHealth();
    f.surfaceDoctor = n.surfaceDoctor ? n.surfaceDoctor() : std::nullopt;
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
    f.crashBanner = parts_.crashBanner && parts_.crashBanner();
    if (auto selection = parts_.navigation.sidebarSelection())
        f.sidebarSelection = std::string(qevkit::rawValue(*selection));
    f.menubarTab = tabWord(parts_.navigation.tab());
    return qevkit::DiagnosticsReport::build(f);
}

}  // namespace vantorel
