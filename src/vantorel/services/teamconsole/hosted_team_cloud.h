#pragma once
#include <string>

namespace vantorel {

// The build's hosted team cloud (the configure option
// VANTOREL_TEAM_CLOUD_HOSTED); empty when the build names none.
std::string hostedTeamCloudEndpoint();

}  // namespace vantorel
