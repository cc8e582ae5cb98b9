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

namespace qevkit {

// What a redirect answer leads to.
enum class HttpRedirects {
    answer,     // nothing is followed: the 3xx is the answer
    httpsOnly,  // a GET follows it to another https address (any host); any other target is refused
};

// One HTTP request. Only http and https are spoken.
struct HttpRequest {
    std::string method = "GET";  // GET or POST
    std::string url;
    // The only headers sent besides Host and the body's length: no Accept,
    // User-Agent, Expect or Content-Type of the client's own.
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;  // POST only
    bool httpsOnly = false;           // an http address is refused before anything is sent
    HttpRedirects redirects = HttpRedirects::answer;
    int maxRedirects = 10;
    // Only a 200 answer's body is taken; any other final status ends the
    // transfer before its body, as a `status` error.
    bool onlyOk = false;
    std::chrono::milliseconds timeout{0};  // the whole transfer, redirects included; 0: none
    std::chrono::milliseconds connectTimeout{8000};
    std::chrono::milliseconds stallTimeout{0};  // no byte for this long ends it; 0: never
    // Sends the connection for "host:port" elsewhere ("host:port:to-host:to-port"),
    // the URL and its Host header unchanged. Tests use it to reach a stand-in
    // server on an ephemeral port; empty in the application.
    std::string connectTo;
    std::string caFile;  // a PEM bundle trusted in place of the system's (tests)
};

struct HttpReply {
    long status = 0;
    std::string body;  // empty when a chunk sink took the body
    bool operator==(const HttpReply&) const = default;
};

struct HttpError {
    enum class Kind {
        offline,  // the name did not resolve, or the connection was lost
        timeout,
        certificate,
        cancelled,   // the stop token, or a sink that answered false
        tooLarge,    // the body, declared or received, passed the cap
        refusedUrl,  // not http(s), or not https when only that is allowed; detail: the scheme
        connection,
        // Only with the request's redirect and status rules:
        refusedRedirect,  // a redirect to anything but https; detail: its scheme; status: the 3xx
        tooManyRedirects,
        status,  // `onlyOk` and another answer; status: that answer's
    };
    Kind kind = Kind::connection;
    std::string detail;
    long status = 0;
};

// Receives the body as it arrives with the status already known; false ends
// the transfer (a cancelled error).
using HttpChunks = std::function<bool(long status, std::string_view chunk)>;

// The application's one HTTP client, over libcurl: a redirect is followed
// only where the request allows it and only to https, no cookie, credential
// file or cache is kept, no proxy is used for the loopback interface,
// certificates and host names are always checked, a body is capped at
// `maxBytes` (one handed to a sink as well, and a declared length above it
// is refused before the body), and the stop token ends a transfer within a
// fraction of a second. Blocking: run it off the GUI thread. Shares nothing
// between calls.
namespace HttpClient {

std::expected<HttpReply, HttpError> perform(const HttpRequest& request, std::int64_t maxBytes, const HttpChunks* sink,
                                            std::stop_token stop);

// Whether the URL's host is the loopback interface (127.0.0.0/8, ::1, localhost).
bool isLoopback(std::string_view url);

// Whether the URL is https with a host, read as the client reads it.
bool isHttps(std::string_view url);

// The URL's scheme in lower case; empty when it has none.
std::string schemeOf(std::string_view url);

}  // namespace HttpClient

}  // namespace qevkit
