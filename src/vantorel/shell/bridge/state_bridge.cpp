/*
 * Defines the abstract state bridge's destructor out of line; all its other members are inline.
 */
#include "vantorel/shell/bridge/state_bridge.h"

namespace vantorel {

StateBridge::~StateBridge() = default;

}  // namespace vantorel
