#pragma once
#include <string>

#include "qevkit/radar/adapters/radar_adapter.h"

namespace qevkit {

// The current operator verdict of every finding as one row, filed under the
// project of the review record it belongs to. Runs after the review records.
class RadarSeatVerdictAdapter final : public RadarAdapter {
public:
    static constexpr const char* id = "seat_verdict";
    static constexpr const char* rootID = "seat-verdicts";
    static constexpr std::size_t maxVerdictBytes = 262'144;

    RadarSeatVerdictAdapter(const std::string& directory, ProjectDiscovery fs, std::string home);
    std::string adapterID() const override { return id; }
    RadarIngestReport ingest(RadarIndex& index, TimePoint now) const override;

private:
    std::string directory_;
    ProjectDiscovery fs_;
    std::string home_;
};

}  // namespace qevkit
