#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qevkit/radar/adapters/radar_adapter.h"

namespace qevkit {

// Every lane-bus message (a Markdown file in the bus root or up to three
// folders below it) as one row. Reads only; never marks or moves a message.
class RadarLaneBusAdapter final : public RadarAdapter {
public:
    static constexpr const char* id = "lane_bus";
    static constexpr const char* rootID = "lane-bus";
    static constexpr std::size_t maxMessageBytes = 262'144;

    RadarLaneBusAdapter(const std::string& busRoot, ProjectDiscovery fs, std::string home);
    // `<home>/.tessary/lane-bus`
    static std::string defaultBusRoot(const std::string& home);

    std::string adapterID() const override { return id; }
    RadarIngestReport ingest(RadarIndex& index, TimePoint now) const override;

    // The local time of a "yyyyMMdd-HHmm" name stamp, else the file's time.
    static std::pair<std::optional<TimePoint>, RadarDating> dating(std::string_view fileName, const std::string& path);
    // The first heading among the first 12 lines, else the file name in words.
    static std::string title(std::string_view text, std::string_view fileName);

private:
    void walk(const std::string& relative, int depth, std::vector<std::string>& files, long long& refused) const;

    std::string busRoot_;
    ProjectDiscovery fs_;
    std::string home_;
};

}  // namespace qevkit
