#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qevkit {

// One HTTP exchange as the team cloud client asks for it. The application
// fills `TeamCloudHttp` with its own client; tests use one on loopback.
struct TeamCloudHttpRequest {
    std::string method;  // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // sent only when `hasBody`
    bool hasBody = false;
    std::chrono::milliseconds timeout{8000};    // the whole exchange; zero: none (streams)
    std::chrono::milliseconds stallTimeout{0};  // without a byte; zero: none
};

struct TeamCloudHttpReply {
    long status = 0;
    std::string body;  // empty when the body went to a chunk sink
};

// Why no HTTP answer came: no network (the name did not resolve, the
// network is down or the connection was lost), no connection to the host,
// a time-out, a refused certificate, a stop, or a body above the cap.
struct TeamCloudTransportError {
    enum class Kind { offline, connection, timeout, certificate, cancelled, tooLarge };
    Kind kind = Kind::connection;
    std::string message;  // the client's own words, for the log
    bool operator==(const TeamCloudTransportError&) const = default;
};

// A blocking client. Every implementation checks certificates, follows no
// redirect (a 3xx comes back as it is) and keeps no cookies. `maxBytes`
// caps the body (above it: `tooLarge`). With a chunk sink the body goes to
// it as it arrives (a false answer ends the transfer as `cancelled`) and the
// reply's body stays empty; the stop token ends a transfer at its next
// chunk or wait.
class TeamCloudHttp {
public:
    using ChunkSink = std::function<bool(long status, std::string_view chunk)>;
    virtual ~TeamCloudHttp() = default;
    virtual std::expected<TeamCloudHttpReply, TeamCloudTransportError> perform(const TeamCloudHttpRequest& request,
                                                                               std::int64_t maxBytes,
                                                                               const ChunkSink* sink,
                                                                               std::stop_token stop) = 0;
};

}  // namespace qevkit
