#pragma once
#include <string>

#include "qevkit/findings/opening/editor_registry.h"
#include "qevkit/findings/opening/finding_open_plan.h"

namespace qevkit {

// How a message file of the lane bus opens when the user opens it from the
// lane strip: through the same gate as a finding's file, with the lane bus
// folder as its root, so a path outside it, a link on the way, something
// that is not a plain file or an executable is refused. A file the gate
// lets through opens in the editor the desktop would use for it when that
// editor is installed, else in the first installed one, else it is shown
// in the file manager.
namespace LaneBusOpen {

FindingOpenPlan current(const std::string& path, const std::string& home, const EditorRegistry& registry,
                        const std::vector<FindingEditor>& installed);

}  // namespace LaneBusOpen

}  // namespace qevkit
