#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/findings/opening/editor_registry.h"
#include "qevkit/findings/opening/finding_open_plan.h"

namespace qevkit {

struct QevReview;

// One place a finding names: its file as the review worker wrote it, under
// the watch root whose records hold the finding.
struct FindingPlaceCandidate {
    std::string root;  // the standardised watch root
    std::string file;  // never empty
    std::optional<std::int64_t> line;
    bool operator==(const FindingPlaceCandidate&) const = default;
};

// Which finding's file a bare file name (as the assistant mentions one)
// refers to, and how to open it.
namespace FindingPlaces {

struct Resolved {
    FindingOpenPlan plan;  // possibly refused
    std::string file;      // the candidate's file
    std::optional<std::int64_t> line;
    std::string root;
    bool operator==(const Resolved&) const = default;
};

// Every file the reviews' findings name, under the longest watch root whose
// ".qev" folder holds the review's record; reviews under no root give none.
// `home` expands a leading "~" in roots and record paths.
std::vector<FindingPlaceCandidate> candidates(const std::vector<QevReview>& reviews,
                                              const std::vector<std::string>& roots, const std::string& home);

// The one candidate whose file's last component is `name` exactly (and
// whose line is `line` when one is asked for), with its open plan; none for
// no match and for an ambiguous name.
std::optional<Resolved> resolve(const std::string& name, std::optional<std::int64_t> line,
                                const std::vector<FindingPlaceCandidate>& candidates,
                                const std::vector<FindingEditor>& installed, std::optional<FindingEditor> preferred);

// The supported editor the desktop opens the place's file with; none when
// the gate refuses the file.
std::optional<FindingEditor> preferredEditor(const Resolved& place, const EditorRegistry& registry);

}  // namespace FindingPlaces

}  // namespace qevkit
