/*
 * Defines the out-of-line destructor for the panel-hosting interface.
 */
#include "ivukit-ui/cast/hosting/ivu_panel_hosting.h"

namespace ivukitui {

IvuPanelHosting::~IvuPanelHosting() = default;

}  // namespace ivukitui
