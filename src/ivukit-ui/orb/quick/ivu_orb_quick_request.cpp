/*
 * One shared request object, made on first use and never freed.
 */
#include "ivukit-ui/orb/quick/ivu_orb_quick_request.h"

namespace ivukitui {

IvuOrbQuickSettingsRequest& IvuOrbQuickSettingsRequest::shared() {
    static auto* request = new IvuOrbQuickSettingsRequest;
    return *request;
}

}  // namespace ivukitui
