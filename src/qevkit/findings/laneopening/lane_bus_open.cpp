#include "qevkit/findings/laneopening/lane_bus_open.h"

#include "qevkit/findings/opening/finding_file_gate.h"
#include "qevkit/lanes/bus/lane_bus.h"

namespace qevkit::LaneBusOpen {

FindingOpenPlan current(const std::string& path, const std::string& home, const EditorRegistry& registry,
                        const std::vector<FindingEditor>& installed) {
    const std::string root = laneBusRoot(home);
    std::optional<FindingEditor> preferred;
    // Only a file the gate lets through is shown to the desktop's lookup.
    if (auto resolved = FindingFileGate::resolve(path, root)) preferred = registry.preferred(*resolved);
    return FindingOpenPlan::make(path, std::nullopt, root, installed, preferred);
}

}  // namespace qevkit::LaneBusOpen
