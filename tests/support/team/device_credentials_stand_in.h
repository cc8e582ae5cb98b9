#pragma once
#include <string>

#include "qevkit/team/cloud/team_device_credentials.h"

namespace testsupport {

// An enrolled device of `endpoint` as far as a bearer request needs one.
inline qevkit::TeamDeviceCredentials enrolledDevice(const std::string& endpoint, const std::string& token) {
    qevkit::TeamDeviceCredentials c;
    c.endpoint = endpoint;
    c.deviceToken = token;
    return c;
}

}  // namespace testsupport
