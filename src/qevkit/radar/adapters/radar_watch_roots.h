#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/settings/shared_watch_list.h"
#include "qevkit/radar/adapters/radar_adapter.h"
#include "qevkit/radar/adapters/radar_qev_record_adapter.h"

namespace qevkit {

struct RadarWatchedRoot {
    std::string root;
    std::string project;  // the root's last component
    bool operator==(const RadarWatchedRoot&) const = default;
};

// The watch roots the radar ingests: the list (absent is an empty list), or
// why the list could not be read.
struct RadarWatchRootsReading {
    enum class Kind { measured, unreadable };
    Kind kind = Kind::measured;
    std::vector<RadarWatchedRoot> roots;
    std::string reason;
    bool operator==(const RadarWatchRootsReading&) const = default;
};

namespace RadarWatchRoots {

RadarWatchRootsReading reading(const SharedWatchList& list);
// Drops review-record roots no longer watched and ingests every watched
// root; an unreadable list changes nothing. Never throws: the last index
// error comes back as text.
std::optional<std::string> ingestQevRecords(const RadarWatchRootsReading& reading, RadarIndex& index, TimePoint now,
                                            const RadarQevRecordAdapter& adapter);

}  // namespace RadarWatchRoots

// Records whether the watch list itself could be read; writes no rows.
class RadarWatchListAdapter final : public RadarAdapter {
public:
    static constexpr const char* id = "watch_list";
    static constexpr const char* rootID = "watch-list";

    explicit RadarWatchListAdapter(SharedWatchList list) : list_(std::move(list)) {}
    std::string adapterID() const override { return id; }
    RadarIngestReport ingest(RadarIndex& index, TimePoint now) const override;

private:
    SharedWatchList list_;
};

}  // namespace qevkit
