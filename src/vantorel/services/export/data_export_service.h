#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/export/payload/export_kind.h"
#include "qevkit/foundation/core/clock.h"
#include "vantorel/services/neighbours/export_neighbours.h"

class QObject;

namespace qevkit {
class Defaults;
class Config;
struct ExportSnapshot;
struct LiveSession;
struct QevConfig;
struct QevRootHealth;
}  // namespace qevkit

namespace vantorel {

class ActivityState;
class AlertsState;
class ConfigurationState;
class ExportChooser;
class ExportState;
class LiveState;
class NavigationState;
class ReviewsState;
class TeamState;
class WorkerPool;

// What an export wrote: where, how many bytes, which kind, and the note
// ("wrote 1234 bytes", or "cancelled" when the user chose no file).
struct ExportResult {
    std::optional<std::string> path;
    std::int64_t bytes = 0;
    qevkit::ExportKind kind = qevkit::ExportKind::live;
    std::string note;
    bool operator==(const ExportResult&) const = default;
};

// The data export and the diagnostics report over the hub's published
// state. The state is taken when the user asks (the reviews shared, never
// copied) and the file's text is made before the chooser opens, so the file
// holds the state as it was then. `startExport` makes and writes the text on
// the worker pool, the chooser alone on the GUI thread between the two.
class DataExportService {
public:
    struct Parts {
        ConfigurationState& configuration;
        ReviewsState& reviews;
        LiveState& live;
        AlertsState& alerts;
        ActivityState& activity;
        NavigationState& navigation;
        TeamState& team;
        ExportState& exports;
        const qevkit::Config& config;
        const ExportNeighbours& neighbours;
        std::shared_ptr<const qevkit::Clock> clock;
        std::string home;
        std::string supportFolder;
        BuildStamp build;
        std::function<void()> refreshVaultSummary;
        std::function<std::int64_t()> suggestedRootCount;
        std::function<bool()> crashBanner;
        WorkerPool* pool = nullptr;  // none: startExport works in place
    };

    // The review rows of a large export are made on up to this many threads
    // at once: one a core, at most kMostTextThreads.
    static constexpr unsigned kMostTextThreads = 8;
    static unsigned textThreads();

    explicit DataExportService(Parts parts);
    ~DataExportService();

    // The chooser the exports ask; none: Qt's save dialog.
    void setChooser(std::shared_ptr<ExportChooser> chooser) { chooser_ = std::move(chooser); }

    // The export of the kind (exchange bodies only for the session-history
    // kind, when asked), written where the user chose; cancelling writes
    // nothing. The reason of a failure, in the user's language.
    std::expected<ExportResult, std::string> exportToUserChosenFile(qevkit::ExportKind kind,
                                                                    bool includeKestruneBodies);
    // The same, with the outcome published as the last export's note; none
    // when it failed.
    std::optional<ExportResult> exportData(qevkit::ExportKind kind, bool includeKestruneBodies);
    // The same off the GUI thread: the last export's note says it is under
    // way at once and gives the outcome when it ends; `done` gets what
    // exportData() returns. Asked while an export runs, it starts nothing
    // and `done` gets none.
    void startExport(qevkit::ExportKind kind, bool includeKestruneBodies,
                     std::function<void(std::optional<ExportResult>)> done = {});
    bool exportInFlight() const { return inFlight_; }
    // The thread that made the last export's text.
    std::thread::id lastTextMadeOn() const { return madeOn_; }

    nlohmann::json payload(qevkit::ExportKind kind, bool includeKestruneBodies) const;
    // The plain-text diagnostics report; refreshes the team-vault summary first.
    std::string diagnosticsReport() const;
    // The same report made off the GUI thread: the state's facts are taken
    // here, the keyring and the disk are read on the pool, and `done` gets
    // the report on the GUI thread while `receiver` lives. Without a pool,
    // made in place.
    void startDiagnosticsReport(QObject* receiver, std::function<void(std::string)> done) const;

private:
    struct Taken;
    // The report's facts the state holds, taken on the GUI thread; the
    // spans point into what the caller keeps alive.
    struct DiagnosticsDraft;
    DiagnosticsDraft diagnosticsDraft(std::span<const qevkit::LiveSession> sessions, const qevkit::QevConfig& config,
                                      std::span<const qevkit::QevRootHealth> rootHealth) const;
    // The report from a draft, with what it reads on disk (where node and
    // the session-history tool are, which agent surfaces are present): on
    // any thread.
    static std::string diagnosticsText(const DiagnosticsDraft& draft, const std::string& home);
    // The same with the team vault's summary read first, when there is a
    // reader.
    static std::string diagnosticsText(DiagnosticsDraft draft, const std::function<qevkit::TeamVaultSummary()>& vault,
                                       const std::string& home);
    // Reads the team vault's summary from the keyring where it is called;
    // none when the state reads no vault.
    std::function<qevkit::TeamVaultSummary()> vaultReader() const;
    // The snapshot whole: a fleet export's disk reads done here, on the
    // thread that makes the text.
    static qevkit::ExportSnapshot completed(const Taken& taken);
    std::shared_ptr<const Taken> take(qevkit::ExportKind kind) const;
    std::optional<std::string> choose(qevkit::ExportKind kind);
    // Where the save dialog opens: the folder last chosen in this run, else
    // the user's documents or downloads folder, else the home folder; never
    // the process's working folder, which may be a project.
    std::string startFolder() const;
    std::optional<ExportResult> publish(qevkit::ExportKind kind, std::expected<ExportResult, std::string> result);

    Parts parts_;
    std::shared_ptr<ExportChooser> chooser_;
    std::string lastFolder_;
    bool inFlight_ = false;
    std::thread::id madeOn_;
};

}  // namespace vantorel
