/*
 * Fetches and posts over HTTPS through a libcurl that is loaded at runtime. get runs one transfer
 * per hop, and its callbacks share an HttpsTransfer that tracks the response, caps the body and
 * passes it to the sink. Redirects are followed by hand, so each Location is checked for https
 * before the next hop, and the whole chain runs under one deadline. post sends a body and returns
 * only the status code, throwing the response away. Every request first passes requireHttps, which
 * also reports a libcurl that did not load.
 */
#include "appupdate/net/https/https_client.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <curl/curl.h>

#include "qevkit/foundation/core/curl_library.h"

namespace appupdate {

namespace {

// Only reached once a request has found the library loaded.
const qevkit::CurlLibrary& httpsCurl() { return *qevkit::curlLibrary(); }

// Deleters that return easy handles, header lists and URL handles to libcurl on every return path.
struct EasyFree {
    void operator()(CURL* easy) const { httpsCurl().easy_cleanup(easy); }
};
struct SlistFree {
    void operator()(curl_slist* list) const { httpsCurl().slist_free_all(list); }
};
struct UrlFree {
    void operator()(CURLU* url) const { httpsCurl().url_cleanup(url); }
};

struct HttpsParts {
    std::string scheme;
    std::string host;
};

// Uses libcurl's URL parser with any scheme allowed, so a non-https URL still parses and its
// scheme can be named in the error. The scheme comes back lowercased, and a part libcurl cannot
// give stays empty.
std::optional<HttpsParts> httpsPartsOf(const std::string& text) {
    std::unique_ptr<CURLU, UrlFree> url(httpsCurl().url());
    if (!url || httpsCurl().url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    HttpsParts parts;
    char* part = nullptr;
    if (httpsCurl().url_get(url.get(), CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) {
        parts.scheme = part;
        httpsCurl().free(part);
    }
    part = nullptr;
    if (httpsCurl().url_get(url.get(), CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
        parts.host = part;
        httpsCurl().free(part);
    }
    std::ranges::transform(parts.scheme, parts.scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return parts;
}

std::string schemeWritten(const std::string& text) {
    const auto colon = text.find(':');
    std::string scheme = colon == std::string::npos ? std::string{} : text.substr(0, colon);
    std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return scheme;
}

// One request's state, shared with libcurl's callbacks.
struct HttpsTransfer {
    CURL* easy = nullptr;
    // The most body bytes the caller accepts, checked against both the declared length and the
    // running count.
    std::int64_t cap = 0;
    const HttpsClient::Sink* sink = nullptr;
    std::stop_token stop;
    std::int64_t received = 0;
    // Set while the current response is a 3xx, so its body is dropped instead of reaching the
    // sink.
    bool redirecting = false;
    bool headersDone = false;
    // The first error a callback found; get reports it ahead of libcurl's result, which would only
    // say that a callback stopped the transfer.
    std::optional<TransportError> failure;
};

size_t onHttpsHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpsTransfer*>(user);
    const std::string_view line(data, size * count);
    // Each status line starts a new response (interim, redirect or final), so the previous
    // response's flags are reset.
    if (line.starts_with("HTTP/")) {
        t.headersDone = false;
        t.redirecting = false;
        return size * count;
    }
    // Only the blank line that ends a header block is acted on, because by then the response code
    // is known.
    if (line != "\r\n" && line != "\n") return size * count;
    long code = 0;
    httpsCurl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    if (code < 200) return size * count;  // an interim answer; the real one follows
    t.headersDone = true;
    // Where a redirect leads is known only once the transfer has ended.
    if (code >= 300 && code < 400) {
        t.redirecting = true;
        return size * count;
    }
    if (code != 200) {
        t.failure = TransportError::http(code);
        // Returning fewer bytes than were given makes libcurl abort the transfer.
        return 0;
    }
    curl_off_t declared = -1;
    httpsCurl().easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
    // With a cap of 1000, a declared length of 1500 fails before any body arrives. An unknown
    // length reads as -1 and passes, and the running count in onHttpsBody still catches it.
    if (declared > t.cap) {
        t.failure = TransportError::tooLarge(t.cap);
        return 0;
    }
    return size * count;
}

size_t onHttpsBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpsTransfer*>(user);
    const size_t n = size * count;
    // Redirect bodies are accepted and dropped so the transfer can finish and its Location can be
    // read.
    if (t.redirecting || !t.sink) return n;
    if (t.failure) return 0;
    t.received += std::int64_t(n);
    // The count is raised before bytes go to the sink, so a chunk that crosses the cap is never
    // delivered. With a cap of 100 and 60 bytes received, a 50-byte chunk brings the count to 110
    // and stops the transfer.
    if (t.received > t.cap) {
        t.failure = TransportError::tooLarge(t.cap);
        return 0;
    }
    if (!(*t.sink)(std::string_view(data, n))) {
        t.failure = TransportError::unreachable("the received bytes could not be kept");
        return 0;
    }
    return n;
}

// A nonzero return makes libcurl abort, which is how a stop request cancels a running transfer.
int onHttpsProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& t = *static_cast<HttpsTransfer*>(user);
    return t.stop.stop_requested() ? 1 : 0;
}

void setCommonHttpsOptions(CURL* easy, const HttpsOptions& options) {
    // Only https is allowed for the request and for any redirect, and libcurl never follows
    // redirects itself; get follows them one hop at a time.
    httpsCurl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    httpsCurl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    httpsCurl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    httpsCurl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    httpsCurl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) httpsCurl().easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
    // Stops libcurl from using signals for its timeouts.
    httpsCurl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // .netrc is ignored, so no stored credentials are sent.
    httpsCurl().easy_setopt(easy, CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
    httpsCurl().easy_setopt(easy, CURLOPT_USERAGENT, "Vantorel");
}

}  // namespace

// libcurl is opened by the first request, not by making the client at start.
HttpsClient::HttpsClient(HttpsOptions options) : options_(std::move(options)) {}

std::expected<void, TransportError> HttpsClient::requireHttps(const std::string& url) {
    if (const auto& curl = qevkit::curlLibrary(); !curl)
        return std::unexpected(TransportError::unreachable(curl.error()));
    const auto parts = httpsPartsOf(url);
    if (!parts) return std::unexpected(TransportError::insecure(schemeWritten(url)));
    if (parts->scheme != "https" || parts->host.empty())
        return std::unexpected(TransportError::insecure(parts->scheme));
    return {};
}

std::expected<void, TransportError> HttpsClient::get(const std::string& url, std::int64_t maxBytes, const Sink& sink,
                                                     std::stop_token stop) const {
    if (auto secure = requireHttps(url); !secure) return secure;
    // One deadline covers the whole chain: each hop's timeout is what remains of it, so redirects
    // cannot stretch the total time.
    const auto deadline = std::chrono::steady_clock::now() + options_.totalLimit;
    std::string current = url;
    for (int redirects = 0;; ++redirects) {
        // Each hop gets a fresh handle and transfer state, so no callback flags carry over from
        // the previous response.
        std::unique_ptr<CURL, EasyFree> easy(httpsCurl().easy_init());
        if (!easy) return std::unexpected(TransportError::unreachable("no transfer could be made"));
        HttpsTransfer transfer;
        transfer.easy = easy.get();
        transfer.cap = maxBytes;
        transfer.sink = &sink;
        transfer.stop = stop;
        const auto remaining =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (remaining.count() <= 0) return std::unexpected(TransportError::unreachable("the transfer took too long"));
        setCommonHttpsOptions(easy.get(), options_);
        httpsCurl().easy_setopt(easy.get(), CURLOPT_URL, current.c_str());
        httpsCurl().easy_setopt(easy.get(), CURLOPT_HTTPGET, 1L);
        // The stall limit bounds both connecting and any stretch slower than one byte per second.
        httpsCurl().easy_setopt(easy.get(), CURLOPT_CONNECTTIMEOUT, long(options_.stallLimit.count()));
        httpsCurl().easy_setopt(easy.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
        httpsCurl().easy_setopt(easy.get(), CURLOPT_LOW_SPEED_TIME, long(options_.stallLimit.count()));
        httpsCurl().easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, long(remaining.count()));
        httpsCurl().easy_setopt(easy.get(), CURLOPT_HEADERFUNCTION, &onHttpsHeader);
        httpsCurl().easy_setopt(easy.get(), CURLOPT_HEADERDATA, &transfer);
        httpsCurl().easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &onHttpsBody);
        httpsCurl().easy_setopt(easy.get(), CURLOPT_WRITEDATA, &transfer);
        httpsCurl().easy_setopt(easy.get(), CURLOPT_NOPROGRESS, 0L);
        httpsCurl().easy_setopt(easy.get(), CURLOPT_XFERINFOFUNCTION, &onHttpsProgress);
        httpsCurl().easy_setopt(easy.get(), CURLOPT_XFERINFODATA, &transfer);
        const CURLcode result = httpsCurl().easy_perform(easy.get());
        // Callback failures come first, since libcurl reports them only as a write or callback
        // error; a stop request comes next, ahead of the generic libcurl error.
        if (transfer.failure) return std::unexpected(*transfer.failure);
        if (stop.stop_requested()) return std::unexpected(TransportError::unreachable("cancelled"));
        if (result != CURLE_OK) return std::unexpected(TransportError::unreachable(httpsCurl().easy_strerror(result)));
        long code = 0;
        httpsCurl().easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &code);
        // A final response succeeds only at 200, and a 3xx with no Location is reported as that
        // HTTP code.
        if (!transfer.redirecting) {
            if (code == 200) return {};
            return std::unexpected(TransportError::http(code));
        }
        char* location = nullptr;
        httpsCurl().easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &location);
        if (!location) return std::unexpected(TransportError::http(code));
        const std::string next = location;
        const auto parts = httpsPartsOf(next);
        // A redirect that leaves https or names no host is refused before any request is sent
        // there.
        if (!parts || parts->scheme != "https" || parts->host.empty()) {
            return std::unexpected(TransportError::insecure("http"));
        }
        // maxRedirects counts hops followed: with a limit of 2, the third redirect fails here.
        if (redirects + 1 > options_.maxRedirects) {
            return std::unexpected(TransportError::unreachable("too many redirects"));
        }
        current = next;
    }
}

std::optional<long> HttpsClient::post(const std::string& url, std::string_view body, std::string_view contentType,
                                      std::chrono::seconds limit) const {
    // post reports every failure as no value, so callers learn only a status code or nothing.
    if (!requireHttps(url)) return std::nullopt;
    std::unique_ptr<CURL, EasyFree> easy(httpsCurl().easy_init());
    if (!easy) return std::nullopt;
    setCommonHttpsOptions(easy.get(), options_);
    const std::string typeHeader = "Content-Type: " + std::string(contentType);
    curl_slist* list = httpsCurl().slist_append(nullptr, typeHeader.c_str());
    // Empty values remove libcurl's default Accept and Expect headers, so the body is sent without
    // waiting for a 100-continue.
    list = httpsCurl().slist_append(list, "Accept:");
    list = httpsCurl().slist_append(list, "Expect:");
    std::unique_ptr<curl_slist, SlistFree> headers(list);
    httpsCurl().easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    httpsCurl().easy_setopt(easy.get(), CURLOPT_POST, 1L);
    // libcurl does not copy POSTFIELDS, so body must stay valid until easy_perform returns, which
    // happens inside this call.
    httpsCurl().easy_setopt(easy.get(), CURLOPT_POSTFIELDS, body.data());
    httpsCurl().easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    httpsCurl().easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());
    httpsCurl().easy_setopt(easy.get(), CURLOPT_TIMEOUT, long(limit.count()));
    // The response body is read and discarded instead of going to libcurl's default output,
    // standard output.
    httpsCurl().easy_setopt(
        easy.get(), CURLOPT_WRITEFUNCTION,
        +[](char*, size_t size, size_t count, void*) -> size_t { return size * count; });
    if (httpsCurl().easy_perform(easy.get()) != CURLE_OK) return std::nullopt;
    long code = 0;
    httpsCurl().easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &code);
    // A code of zero means no response status was received.
    if (code <= 0) return std::nullopt;
    return code;
}

}  // namespace appupdate
