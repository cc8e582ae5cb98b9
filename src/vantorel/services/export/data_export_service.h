#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/export/payload/export_kind.h"
#include "qevkit/foundation/core/clock.h"
#include "vantorel/services/neighbours/export_neighbours.h"

namespace qevkit {
class Defaults;
class Config;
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
// state, on the GUI thread. The payload is built and serialised before the
// chooser opens, so the file holds the state as it was when the user asked.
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
    };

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

    nlohmann::json payload(qevkit::ExportKind kind, bool includeKestruneBodies) const;
    // The plain-text diagnostics report; refreshes the team-vault summary first.
    std::string diagnosticsReport() const;

private:
    Parts parts_;
    std::shared_ptr<ExportChooser> chooser_;
};

}  // namespace vantorel
