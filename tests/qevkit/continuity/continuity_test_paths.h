#pragma once
#include <string>

#include "qevkit/live/project/continuity_project.h"
#include "support/test_env.h"

namespace continuitytest {

// The test's own support folder, and the continuity folder in it.
inline std::string supportFolder() { return testsupport::TestEnv::current().paths.supportFolder; }
inline std::string continuityRoot() { return supportFolder() + "/continuity"; }

// A project the tests hand out batons and manifests for.
inline const qevkit::ContinuityProject kApp{"0123456789abcdef", "app", "/w/app/.git"};

}  // namespace continuitytest
