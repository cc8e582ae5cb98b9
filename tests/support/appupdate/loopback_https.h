#pragma once
#include <string>

#include "support/appupdate/throwaway_ca.h"
#include "support/loopback_server.h"

namespace testsupport {

// An https server on 127.0.0.1 with a certificate of the test's own
// authority; the test adds its handlers to `server` before `start`.
class LoopbackHttps : public LoopbackServer<httplib::SSLServer> {
public:
    explicit LoopbackHttps(const ThrowawayCa& ca) : LoopbackServer(ca.certFile.c_str(), ca.keyFile.c_str()) {}
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port()) + path; }
};

}  // namespace testsupport
