/*
 * Performs one HTTP GET or POST over libcurl with its own redirect loop. perform checks the method
 * and scheme and builds the header and connect-to lists once; then, for each hop, it makes a fresh
 * easy handle and a fresh HttpTransfer, sets options and callbacks, and runs the transfer. At the
 * end of each header block, the header callback decides whether to follow a redirect, refuse the
 * status or refuse a declared length above the cap, and returns 0 to stop. The body callback caps
 * the bytes and either streams them to the sink or keeps them. After each hop, the recorded
 * failure, cancellation and redirect are checked before libcurl's result code, so a deliberate
 * abort keeps its own kind instead of libcurl's write error.
 */
#include "qevkit/foundation/http/http_client.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <arpa/inet.h>
#include <curl/curl.h>

#include "qevkit/foundation/core/curl_library.h"

namespace qevkit {

namespace {

// libcurl once `curlLibrary()` has been checked to hold it: opened when the
// network is first used, not at start.
const CurlLibrary& lib() { return *curlLibrary(); }

// Deleters that free through the loaded library, so each handle is released by the library that
// made it; each is reached only after curlLibrary() has been checked.
struct EasyFree {
    void operator()(CURL* easy) const { lib().easy_cleanup(easy); }
};
struct ListFree {
    void operator()(curl_slist* list) const { lib().slist_free_all(list); }
};
struct UrlFree {
    void operator()(CURLU* url) const { lib().url_cleanup(url); }
};

// Passes each byte through unsigned char so that tolower never sees a negative value for bytes
// above 127.
std::string lowered(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The URL as libcurl reads it for sending (relative to `base` when one is
// given); none when it cannot.
std::unique_ptr<CURLU, UrlFree> parsedUrl(std::string_view url, const std::string* base = nullptr) {
    // Without the library no URL is read, so partOf answers none and isLoopback and isHttps answer
    // false.
    if (!curlLibrary()) return nullptr;
    std::unique_ptr<CURLU, UrlFree> parsed(lib().url());
    // With a base, the base is set first and the reference is set on top of it, which libcurl
    // resolves relative to the base. CURLU_NON_SUPPORT_SCHEME lets a scheme libcurl does not speak
    // still parse, so schemeOf can name it. Either set failing gives null.
    if (!parsed || (base && lib().url_set(parsed.get(), CURLUPART_URL, base->c_str(), 0) != CURLUE_OK) ||
        lib().url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return nullptr;
    return parsed;
}

// Copies the part out and frees libcurl's buffer; a null URL or a part the URL lacks gives none.
std::optional<std::string> partOf(const std::unique_ptr<CURLU, UrlFree>& url, CURLUPart which) {
    char* part = nullptr;
    if (!url || lib().url_get(url.get(), which, &part, 0) != CURLUE_OK || !part) return std::nullopt;
    std::string text(part);
    lib().free(part);
    return text;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// `reference` read relative to `base`.
std::optional<std::string> resolved(const std::string& base, const std::string& reference) {
    return partOf(parsedUrl(reference, &base), CURLUPART_URL);
}

// One request's state on one hop, shared with libcurl's callbacks.
struct HttpTransfer {
    CURL* easy = nullptr;
    // Compared both with the declared length and with the running count of received bytes.
    std::int64_t cap = 0;
    const HttpChunks* sink = nullptr;
    std::stop_token stop;
    // Set only for a GET whose request allows https redirects.
    bool follow = false;
    bool onlyOk = false;
    // Reset to 0 at each status line and set at the end of the final answer's headers; handed to
    // the sink with every chunk.
    long status = 0;
    std::string body;
    // Counts every body byte, whether kept or streamed.
    std::int64_t received = 0;
    std::string url;                        // this hop's address
    std::string location;                   // the answer's Location header
    std::optional<std::string> redirectTo;  // a redirect to follow: its body is never read
    std::optional<HttpError> failure;
    // Tells a sink's refusal apart from the other aborts, which all return 0 as well.
    bool sinkStopped = false;
};

// libcurl calls this once per header line, status lines of interim answers included. A status line
// clears status and location so that an interim answer's headers do not carry over; the blank line
// that ends a block is where the answer is judged. Returning 0 instead of the length aborts the
// transfer.
size_t onHttpHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpTransfer*>(user);
    const size_t length = size * count;
    const std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        t.status = 0;
        t.location.clear();
        return length;
    }
    // Header names ignore case, so the match is case-insensitive; "location: /x\r\n" stores "/x".
    if (line.size() > 9 && lib().strnequal(line.data(), "Location:", 9)) {
        t.location = trimmed(line.substr(9));
        return length;
    }
    // Every other header is accepted unread.
    if (line != "\r\n" && line != "\n") return length;
    long code = 0;
    lib().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    if (code < 200) return length;  // an interim answer; the real one follows
    t.status = code;
    // A 3xx without a Location falls through and becomes the answer, unless onlyOk refuses it
    // below.
    if (t.follow && code >= 300 && code < 400 && !t.location.empty()) {
        // Resolved against the address asked, as a browser would; one that
        // cannot be read is refused as not https.
        t.redirectTo = resolved(t.url, t.location).value_or(t.location);
        // Stops before the redirect's body is read; perform finds redirectTo set and starts the
        // next hop.
        return 0;
    }
    // For example, a 404 under onlyOk ends the transfer as a status error that carries 404.
    if (t.onlyOk && code != 200) {
        t.failure = HttpError{HttpError::Kind::status, "status " + std::to_string(code), code};
        return 0;
    }
    // Stays -1 when no length is declared; the running count in onHttpBody then enforces the cap.
    curl_off_t declared = -1;
    lib().easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
    if (declared > t.cap) {
        t.failure = HttpError{HttpError::Kind::tooLarge, "declared length above the cap", code};
        return 0;
    }
    return length;
}

size_t onHttpBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpTransfer*>(user);
    const size_t length = size * count;
    // A stop, or a failure already recorded, refuses any further chunk.
    if (t.stop.stop_requested() || t.failure) return 0;
    // A streamed body is capped as a kept one is: a peer that never stops
    // sending must not keep the transfer, and its consumer, going forever.
    t.received += static_cast<std::int64_t>(length);
    // The count includes this chunk before the comparison: with a cap of 100, chunks of 60 and 50
    // fail at 110, and none of the second chunk is kept or streamed.
    if (t.received > t.cap) {
        t.failure = HttpError{HttpError::Kind::tooLarge, "reply above the cap", t.status};
        return 0;
    }
    if (t.sink) {
        if (!(*t.sink)(t.status, std::string_view(data, length))) {
            t.sinkStopped = true;
            return 0;
        }
        return length;
    }
    t.body.append(data, length);
    return length;
}

// libcurl polls this even while no data arrives, so a requested stop ends an idle transfer; a
// nonzero return aborts it with CURLE_ABORTED_BY_CALLBACK.
int onHttpProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<HttpTransfer*>(user)->stop.stop_requested() ? 1 : 0;
}

// Sorts libcurl's result into the error kinds; any code not listed counts as connection.
HttpError::Kind kindOf(CURLcode code) {
    using K = HttpError::Kind;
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
        default: return K::connection;
    }
}

// Nothing is sent that the request did not ask for.
std::unique_ptr<curl_slist, ListFree> headerListOf(const HttpRequest& request) {
    // Starts empty; appending to null makes a new list.
    curl_slist* raw = nullptr;
    bool typed = false;
    bool accepts = false;
    for (const auto& [name, value] : request.headers) {
        raw = lib().slist_append(raw, (name + ": " + value).c_str());
        typed = typed || lib().strequal(name.c_str(), "Content-Type");
        accepts = accepts || lib().strequal(name.c_str(), "Accept");
    }
    // An empty-valued header tells libcurl to drop the one it would add itself. Content-Type and
    // Accept are dropped only when the request named none, matched case-insensitively.
    raw = lib().slist_append(raw, "Expect:");
    if (!typed) raw = lib().slist_append(raw, "Content-Type:");
    if (!accepts) raw = lib().slist_append(raw, "Accept:");
    return std::unique_ptr<curl_slist, ListFree>(raw);
}

void setRequestOptions(CURL* e, const HttpRequest& request, const std::string& url, curl_slist* headers,
                       curl_slist* connectTo) {
    lib().easy_setopt(e, CURLOPT_URL, url.c_str());
    lib().easy_setopt(e, CURLOPT_PROTOCOLS_STR, request.httpsOnly ? "https" : "http,https");
    // Redirects go through perform's loop hop by hop, so each target is checked for https before
    // it is asked.
    lib().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    lib().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    lib().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty()) lib().easy_setopt(e, CURLOPT_CAINFO, request.caFile.c_str());
    // Loopback traffic never goes through a proxy.
    if (HttpClient::isLoopback(url)) lib().easy_setopt(e, CURLOPT_NOPROXY, "*");
    lib().easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (connectTo) lib().easy_setopt(e, CURLOPT_CONNECT_TO, connectTo);
    lib().easy_setopt(e, CURLOPT_NETRC, long(CURL_NETRC_IGNORED));
    // Keeps libcurl from using signals for its timeouts, which a multithreaded process needs.
    lib().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    lib().easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    if (request.method == "POST") {
        lib().easy_setopt(e, CURLOPT_POST, 1L);
        // libcurl reads the body in place without copying it; the request outlives easy_perform
        // because perform holds it by reference.
        lib().easy_setopt(e, CURLOPT_POSTFIELDS, request.body ? request.body->c_str() : "");
        lib().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                          static_cast<curl_off_t>(request.body ? request.body->size() : 0));
    } else {
        lib().easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (request.connectTimeout.count() > 0)
        lib().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    // One byte per second for the stall time counts as stalled. The time is rounded down to whole
    // seconds with a minimum of 1: 1500 ms gives 1 s, and so does 300 ms.
    if (request.stallTimeout.count() > 0) {
        lib().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        lib().easy_setopt(
            e, CURLOPT_LOW_SPEED_TIME,
            std::max(
                1L, static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(request.stallTimeout).count())));
    }
}

}  // namespace

bool HttpClient::isLoopback(std::string_view url) {
    const auto host = partOf(parsedUrl(url), CURLUPART_HOST);
    if (!host) return false;
    if (*host == "localhost" || *host == "[::1]") return true;
    in_addr address{};
    return inet_pton(AF_INET, host->c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

bool HttpClient::isHttps(std::string_view url) {
    const auto parsed = parsedUrl(url);
    const auto scheme = partOf(parsed, CURLUPART_SCHEME);
    const auto host = partOf(parsed, CURLUPART_HOST);
    // The scheme is compared in lower case, and an empty host fails.
    return scheme && lowered(*scheme) == "https" && host && !host->empty();
}

std::string HttpClient::schemeOf(std::string_view url) {
    if (const auto scheme = partOf(parsedUrl(url), CURLUPART_SCHEME)) return lowered(*scheme);
    // Not a URL libcurl reads: whatever stands before the first colon.
    const auto colon = url.find(':');
    // With no colon the answer is empty.
    return colon == std::string_view::npos ? std::string{} : lowered(std::string(url.substr(0, colon)));
}

std::expected<HttpReply, HttpError> HttpClient::perform(const HttpRequest& request, std::int64_t maxBytes,
                                                        const HttpChunks* sink, std::stop_token stop) {
    using K = HttpError::Kind;
    if (!curlLibrary()) return std::unexpected(HttpError{K::connection, curlLibrary().error()});
    if (request.method != "GET" && request.method != "POST")
        return std::unexpected(HttpError{K::refusedUrl, "method " + request.method});
    if (request.httpsOnly && !isHttps(request.url))
        return std::unexpected(HttpError{K::refusedUrl, schemeOf(request.url)});
    // Built once and reused by every hop.
    const auto headers = headerListOf(request);
    const std::unique_ptr<curl_slist, ListFree> connectTo(
        request.connectTo.empty() ? nullptr : lib().slist_append(nullptr, request.connectTo.c_str()));
    // One deadline for all hops.
    const auto deadline = std::chrono::steady_clock::now() + request.timeout;
    std::string current = request.url;
    for (int redirects = 0;; ++redirects) {
        std::unique_ptr<CURL, EasyFree> easy(lib().easy_init());
        if (!easy) return std::unexpected(HttpError{K::connection, "no curl handle"});
        CURL* e = easy.get();
        // A fresh state per hop, so status, body and location never leak from the previous hop.
        HttpTransfer t;
        t.easy = e;
        t.cap = maxBytes;
        t.sink = sink;
        t.stop = stop;
        t.follow = request.redirects == HttpRedirects::httpsOnly && request.method == "GET";
        t.onlyOk = request.onlyOk;
        t.url = current;
        setRequestOptions(e, request, current, headers.get(), connectTo.get());
        // Each hop gets only what remains: with a 10 s timeout and a 3 s first hop, the second
        // gets about 7 s.
        if (request.timeout.count() > 0) {
            const auto remaining =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (remaining.count() <= 0) return std::unexpected(HttpError{K::timeout, "the transfer took too long"});
            lib().easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()));
        }
        lib().easy_setopt(e, CURLOPT_HEADERFUNCTION, onHttpHeader);
        lib().easy_setopt(e, CURLOPT_HEADERDATA, &t);
        lib().easy_setopt(e, CURLOPT_WRITEFUNCTION, onHttpBody);
        lib().easy_setopt(e, CURLOPT_WRITEDATA, &t);
        lib().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        lib().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onHttpProgress);
        lib().easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        const CURLcode code = lib().easy_perform(e);
        // Callback aborts leave libcurl an error code, so they are checked first to keep their own
        // kinds.
        if (t.failure) return std::unexpected(*t.failure);
        if (t.sinkStopped || stop.stop_requested()) return std::unexpected(HttpError{K::cancelled, "stopped"});
        if (t.redirectTo) {
            // A Location that cannot be resolved stays raw and is refused here, since it does not
            // read as https.
            if (!isHttps(*t.redirectTo))
                return std::unexpected(HttpError{K::refusedRedirect, schemeOf(*t.redirectTo), t.status});
            // With maxRedirects 10, the tenth redirect is followed and the eleventh is refused;
            // with 0, the first is refused.
            if (redirects + 1 > request.maxRedirects)
                return std::unexpected(HttpError{K::tooManyRedirects, "too many redirects", t.status});
            current = *t.redirectTo;
            continue;
        }
        if (code != CURLE_OK) return std::unexpected(HttpError{kindOf(code), lib().easy_strerror(code)});
        long status = 0;
        lib().easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        // The body is empty when a sink took it.
        return HttpReply{status, std::move(t.body)};
    }
}

}  // namespace qevkit
