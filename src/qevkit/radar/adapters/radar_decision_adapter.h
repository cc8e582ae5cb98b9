#pragma once
#include <string>

#include "qevkit/decisions/record/decision_record.h"
#include "qevkit/radar/adapters/radar_adapter.h"

namespace qevkit {

// The decision registry (decisions.json in the data folder) as one row per
// decision. A missing file is measured ("no store"); a file that does not
// read is not measured, its detail without the home folder. Runs last.
class RadarDecisionAdapter final : public RadarAdapter {
public:
    static constexpr const char* id = "decision";
    static constexpr const char* rootID = "decisions";
    static constexpr const char* fingerprintTag = "decision.v1";

    RadarDecisionAdapter(std::string path, std::string home);
    std::string adapterID() const override { return id; }
    RadarIngestReport ingest(RadarIndex& index, TimePoint now) const override;

    // One decision's row; `digest` is the ingest's, shared by its rows.
    static RadarRow row(const DecisionRecord& record, const std::string& digest, const std::string& home);
    // docRef, the commit's first 12 characters, the status reason and each
    // check's restatement, the empty ones left out, one per line.
    static std::string body(const DecisionRecord& record);

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string home_;
};

}  // namespace qevkit
