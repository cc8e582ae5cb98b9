#pragma once
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "ivukit/brain/local/ivu_model_transport.h"

namespace ivukit {

// Whether the model the assistant would ask is installed on the local model
// server and answers on this computer, not on a host the server forwards to.
namespace IvuInstalledModel {

// `noServer`: nothing answered at the server's address at all (no server
// runs there), told apart from a server that answered in a way the list
// could not be read from (`unreachable`).
enum class Where { local, remote, notInstalled, unreachable, noServer };

// At most two requests, one after the other: the list, then the details,
// which can only turn local into remote.
Where check(std::string_view model, IvuModelTransport& transport);
bool isRemote(const nlohmann::json& object);

}  // namespace IvuInstalledModel

}  // namespace ivukit
