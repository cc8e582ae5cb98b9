#pragma once
#include <string>

#include "qevkit/radar/adapters/radar_adapter.h"

namespace qevkit {

// Each connector spool file (one agent session) as one row summarising its
// events. Reads the spool through ConnectorSpool's bounded tail reader.
class RadarSessionAdapter final : public RadarAdapter {
public:
    static constexpr const char* id = "session";
    static constexpr const char* rootID = "sessions";
    static constexpr std::size_t maxTailBytes = 262'144;
    static constexpr std::size_t maxPaths = 40;
    static constexpr std::size_t maxTools = 20;

    // `supportFolder` holds `connectors/spool`; `home` is written as "~".
    RadarSessionAdapter(std::string supportFolder, ProjectDiscovery fs, std::string home);
    std::string adapterID() const override { return id; }
    RadarIngestReport ingest(RadarIndex& index, TimePoint now) const override;

private:
    std::string supportFolder_;
    ProjectDiscovery fs_;
    std::string home_;
};

}  // namespace qevkit
