#include "vantorel/services/teamconsole/hosted_team_cloud.h"

namespace vantorel {

// The endpoint is fixed at compile time; nothing is read at run time.
std::string hostedTeamCloudEndpoint() { return VANTOREL_TEAM_CLOUD_HOSTED; }

}  // namespace vantorel
