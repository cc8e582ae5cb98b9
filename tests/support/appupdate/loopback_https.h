#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/appupdate/throwaway_ca.h"

namespace testsupport {

// An https server on 127.0.0.1 with a certificate of the test's own
// authority; the test adds its handlers to `server` before `start`.
class LoopbackHttps {
public:
    explicit LoopbackHttps(const ThrowawayCa& ca) : server(ca.certFile.c_str(), ca.keyFile.c_str()) {}
    ~LoopbackHttps() { stop(); }

    void start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void stop() {
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }

    httplib::SSLServer server;

private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace testsupport
