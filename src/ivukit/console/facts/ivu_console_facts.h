#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ivukit/facts/sheet/ivu_fact_sheet.h"
#include "qevkit/bylaw/reach/bylaw_reach.h"
#include "qevkit/decisions/record/decision_record.h"

namespace ivukit {

// The application's part of the fact sheet: at most five active decisions
// (drifted first, then by title), their counts only when drift was scanned,
// and where the bylaw reached the agents' files when that was measured (our
// own copy left out). Names are redacted as every project name is.
struct IvuConsoleFactsInput {
    std::vector<qevkit::DecisionRecord> decisions;
    bool scanned = false;
    std::optional<qevkit::BylawReachSnapshot> reach;
    std::string userName;
    std::string fullName;
    std::string home;
};

IvuFactSheet::Console consoleFacts(const IvuConsoleFactsInput& input);

}  // namespace ivukit
