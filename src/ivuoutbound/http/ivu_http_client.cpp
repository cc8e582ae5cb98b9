/*
 * Runs one blocking HTTP GET or POST through the run-time loaded libcurl and turns the outcome
 * into either a status and body or a typed error. perform builds an easy handle and a header list
 * held by unique_ptrs whose deleters call back into the library, so every early return releases
 * them. One OutboundTransfer on perform's stack is shared with both callbacks through their user
 * pointer: outboundOnBody keeps or forwards the bytes and enforces the cap, and outboundOnProgress
 * lets the stop token end a transfer that receives nothing. Once the transfer returns, the flags
 * those callbacks set are read before libcurl's own result code, which outboundKindOf sorts into
 * error kinds.
 */
#include "ivuoutbound/http/ivu_http_client.h"

#include <memory>

#include <arpa/inet.h>
#include <curl/curl.h>

#include "qevkit/foundation/core/curl_library.h"

namespace ivuoutbound {

namespace {

// Only reached once a request has found the library loaded.
const qevkit::CurlLibrary& outboundCurl() { return *qevkit::curlLibrary(); }

// Deleters for the unique_ptrs in this file; each calls through outboundCurl, so they may only run
// once the library is known to be loaded.
struct OutboundEasyFree {
    void operator()(CURL* easy) const { outboundCurl().easy_cleanup(easy); }
};
struct OutboundListFree {
    void operator()(curl_slist* list) const { outboundCurl().slist_free_all(list); }
};
struct OutboundUrlFree {
    void operator()(CURLU* url) const { outboundCurl().url_cleanup(url); }
};

// State of one transfer, shared with both callbacks: `cap` and `received` enforce the size limit,
// `sink` (when set) takes the body in place of `body`, and the two flags tell perform why the
// callback ended the transfer.
struct OutboundTransfer {
    CURL* easy = nullptr;
    std::int64_t cap = 0;
    const IvuHttpChunks* sink = nullptr;
    std::stop_token stop;
    std::string body;
    std::int64_t received = 0;
    bool tooLarge = false;
    bool sinkStopped = false;
};

// Returning anything other than `length` makes libcurl abort the transfer with a write error;
// perform checks `tooLarge` and `sinkStopped` before the code, so such aborts surface as tooLarge
// or cancelled rather than as a connection error.
size_t outboundOnBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<OutboundTransfer*>(user);
    const size_t length = size * count;
    if (t.stop.stop_requested()) return 0;
    // A streamed body is capped as a kept one is: a peer that never stops
    // sending must not keep the transfer, and its consumer, going forever.
    t.received += static_cast<std::int64_t>(length);
    // A reply of exactly `cap` bytes passes; with a cap of 100, chunks of 60 and 50 bring
    // `received` to 110, and the second chunk is refused.
    if (t.received > t.cap) {
        t.tooLarge = true;
        return 0;
    }
    if (t.sink) {
        long status = 0;
        // The status is read on every chunk so the sink sees it alongside the first bytes, before
        // the transfer has finished.
        outboundCurl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (!(*t.sink)(status, std::string_view(data, length))) {
            t.sinkStopped = true;
            return 0;
        }
        return length;
    }
    t.body.append(data, length);
    return length;
}

// Returning non-zero aborts with CURLE_ABORTED_BY_CALLBACK. This callback runs even while no bytes
// arrive, so a stop request still ends a stalled transfer, which the body callback alone would not
// notice.
int outboundOnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<OutboundTransfer*>(user)->stop.stop_requested() ? 1 : 0;
}

IvuHttpError::Kind outboundKindOf(CURLcode code) {
    using K = IvuHttpError::Kind;
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR: return K::offline;
        case CURLE_OPERATION_TIMEDOUT: return K::timeout;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE: return K::certificate;
        case CURLE_ABORTED_BY_CALLBACK: return K::cancelled;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return K::refusedUrl;
        // Any code not listed, including the write error caused by the body callback, falls
        // through to a generic connection error.
        default: return K::connection;
    }
}

}  // namespace

bool IvuHttpClient::isLoopback(std::string_view url) {
    // Without libcurl no address is read, and none is taken for loopback.
    if (!qevkit::curlLibrary()) return false;
    // The handle is owned by a unique_ptr so that every early `return false` below still frees it.
    std::unique_ptr<CURLU, OutboundUrlFree> parsed(outboundCurl().url());
    if (!parsed || outboundCurl().url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
        return false;
    char* host = nullptr;
    if (outboundCurl().url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || !host) return false;
    const std::string h(host);
    // The host string is allocated by libcurl and must be released through it; it is copied into
    // `h` first.
    outboundCurl().free(host);
    if (h == "localhost" || h == "[::1]") return true;
    in_addr address{};
    return inet_pton(AF_INET, h.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

std::expected<IvuHttpReply, IvuHttpError> IvuHttpClient::perform(const IvuHttpRequest& request, std::int64_t maxBytes,
                                                                 const IvuHttpChunks* sink, std::stop_token stop) {
    using K = IvuHttpError::Kind;
    if (const auto& curl = qevkit::curlLibrary(); !curl)
        return std::unexpected(IvuHttpError{K::connection, curl.error()});
    // Every method other than GET and POST is refused before any handle is made, as an unusable
    // request rather than a network failure.
    if (request.method != "GET" && request.method != "POST")
        return std::unexpected(IvuHttpError{K::refusedUrl, "method " + request.method});
    std::unique_ptr<CURL, OutboundEasyFree> easy(outboundCurl().easy_init());
    if (!easy) return std::unexpected(IvuHttpError{K::connection, "no curl handle"});
    // `t` must outlive easy_perform, because libcurl holds its address as the user pointer of both
    // callbacks.
    OutboundTransfer t{easy.get(), maxBytes, sink, stop, {}, 0, false, false};
    curl_slist* raw = nullptr;
    bool typed = false;
    for (const auto& [name, value] : request.headers) {
        // `typed` records whether the caller supplied a Content-Type, so that libcurl's default is
        // removed below only when none was given.
        raw = outboundCurl().slist_append(raw, (name + ": " + value).c_str());
        typed = typed || outboundCurl().strequal(name.c_str(), "Content-Type");
    }
    // Nothing is sent that the request did not ask for.
    raw = outboundCurl().slist_append(raw, "Expect:");
    // A header name with a colon and no value removes the header libcurl would otherwise add, here
    // the form content type of a POST.
    if (!typed) raw = outboundCurl().slist_append(raw, "Content-Type:");
    std::unique_ptr<curl_slist, OutboundListFree> headers(raw);
    std::unique_ptr<curl_slist, OutboundListFree> connectTo(
        request.connectTo.empty() ? nullptr : outboundCurl().slist_append(nullptr, request.connectTo.c_str()));
    CURL* e = easy.get();
    outboundCurl().easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // Limiting protocols makes any other scheme fail as CURLE_UNSUPPORTED_PROTOCOL, which
    // outboundKindOf reports as refusedUrl.
    outboundCurl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    outboundCurl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    outboundCurl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    outboundCurl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty()) outboundCurl().easy_setopt(e, CURLOPT_CAINFO, request.caFile.c_str());
    // Requests to the loopback interface bypass any proxy from the environment, so a local server
    // is reached directly.
    if (isLoopback(request.url)) outboundCurl().easy_setopt(e, CURLOPT_NOPROXY, "*");
    if (connectTo) outboundCurl().easy_setopt(e, CURLOPT_CONNECT_TO, connectTo.get());
    // Keeps libcurl from using signals for its timeouts; the call runs off the GUI thread.
    outboundCurl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    outboundCurl().easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    if (request.method == "POST") {
        const std::string& body = request.body ? *request.body : std::string();
        outboundCurl().easy_setopt(e, CURLOPT_POST, 1L);
        // libcurl reads from this pointer during easy_perform without copying it, so the request
        // must outlive the call; the explicit size below means the body's length is not found by
        // scanning for a zero byte, so embedded zero bytes are still sent.
        outboundCurl().easy_setopt(e, CURLOPT_POSTFIELDS, request.body ? request.body->c_str() : "");
        outboundCurl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else {
        outboundCurl().easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    // A zero whole-transfer timeout sets no option at all, leaving the transfer unbounded in total
    // time; the connect timeout, by contrast, is always passed.
    if (request.timeout.count() > 0)
        outboundCurl().easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    outboundCurl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    // Fewer than 1 byte per second for the stall window ends the transfer. The window is rounded
    // down to whole seconds but kept at one or more: 1500 ms gives 1 s, and 300 ms gives 0, raised
    // to 1 s.
    if (request.stallTimeout.count() > 0) {
        outboundCurl().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        outboundCurl().easy_setopt(
            e, CURLOPT_LOW_SPEED_TIME,
            std::max(
                1L, static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(request.stallTimeout).count())));
    }
    outboundCurl().easy_setopt(e, CURLOPT_WRITEFUNCTION, outboundOnBody);
    outboundCurl().easy_setopt(e, CURLOPT_WRITEDATA, &t);
    // The progress callback is off by default and runs only after this option is cleared.
    outboundCurl().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    outboundCurl().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, outboundOnProgress);
    outboundCurl().easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    const CURLcode code = outboundCurl().easy_perform(e);
    // The cap is checked first, because a capped transfer also ends through a callback abort and
    // would otherwise look like a cancellation.
    if (t.tooLarge) return std::unexpected(IvuHttpError{K::tooLarge, "reply above the cap"});
    if (t.sinkStopped || stop.stop_requested()) return std::unexpected(IvuHttpError{K::cancelled, "stopped"});
    if (code != CURLE_OK)
        return std::unexpected(IvuHttpError{outboundKindOf(code), outboundCurl().easy_strerror(code)});
    long status = 0;
    outboundCurl().easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    // When a sink was used, `t.body` was never appended to, so the reply carries only the status.
    return IvuHttpReply{status, std::move(t.body)};
}

}  // namespace ivuoutbound
