#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/radar/adapters/radar_adapter.h"

namespace qevkit {

// The review worker's finding records of one watch root
// (<root>/.qev/findings/qev_*.json) as radar rows: one per finding, or one
// for a review that found nothing. Driven root by root by RadarWatchRoots.
class RadarQevRecordAdapter {
public:
    static constexpr const char* adapterID = "qev_record";
    static constexpr std::size_t maxRecordBytes = 4'194'304;

    RadarQevRecordAdapter(ProjectDiscovery fs, std::string home) : fs_(std::move(fs)), home_(std::move(home)) {}

    // "root-" and 16 hex digits of SHA-256 of the standardised path.
    static std::string rootID(const std::string& root);
    // Skips a root whose records are unchanged since the recorded run.
    RadarIngestReport ingestIfChanged(const std::string& root, const std::string& project, RadarIndex& index,
                                      TimePoint now) const;
    // The same run, always reading and recording no fingerprint.
    RadarIngestOutcome ingest(const std::string& root, const std::string& project, RadarIndex& index,
                              TimePoint now) const;
    std::optional<std::string> fingerprint(const std::string& root, const std::string& project) const;
    // The record's rows; none when it cannot be used.
    std::optional<std::vector<RadarRow>> rows(const std::string& recordPath, const std::string& rootID,
                                              const std::string& project) const;

    static std::pair<std::optional<TimePoint>, RadarDating> dating(const nlohmann::json& raw, const std::string& path);
    static std::string reviewBody(const nlohmann::json& raw, const std::vector<std::string>& ranSeats);
    static std::string rowID(const std::string& rootID, const std::string& pointer, const std::string& key);

private:
    RadarIngestOutcome run(const std::string& root, const std::string& project, RadarIndex& index, TimePoint now,
                           const std::optional<std::string>& fingerprint) const;

    ProjectDiscovery fs_;
    std::string home_;
};

}  // namespace qevkit
