#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ivuoutbound {

// One HTTP request. Only http and https are spoken.
struct IvuHttpRequest {
    std::string method = "GET";  // GET or POST
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;       // POST only
    std::chrono::milliseconds timeout{0};  // the whole transfer; 0: none
    std::chrono::milliseconds connectTimeout{8000};
    std::chrono::milliseconds stallTimeout{0};  // no byte for this long ends it; 0: never
    // Sends the connection for "host:port" elsewhere ("host:port:to-host:to-port"),
    // the URL and its Host header unchanged. Tests use it to reach a stand-in
    // server on an ephemeral port; empty in the application.
    std::string connectTo;
    std::string caFile;  // a PEM bundle trusted in place of the system's (tests)
};

struct IvuHttpReply {
    long status = 0;
    std::string body;  // empty when a chunk sink took the body
    bool operator==(const IvuHttpReply&) const = default;
};

struct IvuHttpError {
    enum class Kind { offline, timeout, certificate, cancelled, tooLarge, refusedUrl, connection };
    Kind kind = Kind::connection;
    std::string detail;
};

// Receives the body as it arrives with the status already known; false ends
// the transfer (a cancelled error).
using IvuHttpChunks = std::function<bool(long status, std::string_view chunk)>;

// The one HTTP client of the assistant's outward side, over libcurl: no
// redirect is followed (a 3xx is the answer), no cookie is kept, no proxy is
// used for the loopback interface, certificates and host names are always
// checked, a body is capped at `maxBytes` (one handed to a sink as well), and
// the stop token ends a transfer within a fraction of a second. Blocking: run
// it off the GUI thread.
namespace IvuHttpClient {

std::expected<IvuHttpReply, IvuHttpError> perform(const IvuHttpRequest& request, std::int64_t maxBytes,
                                                  const IvuHttpChunks* sink, std::stop_token stop);

// Whether the URL's host is the loopback interface (127.0.0.0/8, ::1, localhost).
bool isLoopback(std::string_view url);

}  // namespace IvuHttpClient

}  // namespace ivuoutbound
