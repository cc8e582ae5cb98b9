#pragma once
#include <httplib.h>

#include <chrono>
#include <thread>
#include <utility>

namespace testsupport {

// An httplib server of the test's own on 127.0.0.1, on a port the system
// picks; the test adds its handlers to `server` before `start`.
template <class Server>
class LoopbackServer {
public:
    template <class... Args>
    explicit LoopbackServer(Args&&... args) : server(std::forward<Args>(args)...) {}
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void stop() {
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }

    Server server;

private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace testsupport
