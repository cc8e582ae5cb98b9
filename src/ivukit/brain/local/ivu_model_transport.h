#pragma once
#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ivukit {

// A request to the local model server.
struct IvuModelRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;
    std::chrono::seconds timeout{5};
    bool operator==(const IvuModelRequest&) const = default;
};

struct IvuModelReply {
    long status = 0;
    std::string body;
};

// Why a request got no answer: the address was refused before anything was
// sent, or the connection failed (detail for the log, never shown).
struct IvuModelTransportError {
    bool refused = false;
    std::string detail;
};

// How the assistant reaches the local model server: the application's is
// the outward HTTP client limited to the server's three endpoints; tests
// give one that reaches a stand-in.
class IvuModelTransport {
public:
    virtual ~IvuModelTransport() = default;
    // The whole answer.
    virtual std::expected<IvuModelReply, IvuModelTransportError> fetch(const IvuModelRequest& request) = 0;
    // The body as it arrives; `body` returning false ends the transfer.
    // The status once the transfer ended.
    using Body = std::function<bool(long status, std::string_view chunk)>;
    virtual std::expected<long, IvuModelTransportError> stream(const IvuModelRequest& request, const Body& body,
                                                               std::stop_token stop) = 0;
};

}  // namespace ivukit
