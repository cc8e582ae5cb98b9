#include "vantorel/services/teamcloud/curl_team_cloud_http.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace vantorel {

namespace {

struct TeamCurlFree {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct TeamSlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// One transfer's state, shared with libcurl's callbacks.
struct TeamTransfer {
    CURL* easy = nullptr;
    std::int64_t cap = 0;
    const qevkit::TeamCloudHttp::ChunkSink* sink = nullptr;
    std::stop_token stop;
    std::string body;
    std::int64_t received = 0;
    bool tooLarge = false;
    bool sinkStopped = false;
};

size_t onTeamBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<TeamTransfer*>(user);
    const size_t length = size * count;
    if (t.stop.stop_requested()) return 0;
    t.received += static_cast<std::int64_t>(length);
    if (!t.sink && t.received > t.cap) {
        t.tooLarge = true;
        return 0;
    }
    if (t.sink) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (!(*t.sink)(status, std::string_view(data, length))) {
            t.sinkStopped = true;
            return 0;
        }
        return length;
    }
    t.body.append(data, length);
    return length;
}

int onTeamProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<TeamTransfer*>(user)->stop.stop_requested() ? 1 : 0;
}

qevkit::TeamCloudTransportError::Kind kindOf(CURLcode code) {
    using K = qevkit::TeamCloudTransportError::Kind;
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
        default: return K::connection;
    }
}

}  // namespace

std::expected<qevkit::TeamCloudHttpReply, qevkit::TeamCloudTransportError> CurlTeamCloudHttp::perform(
    const qevkit::TeamCloudHttpRequest& request, std::int64_t maxBytes, const ChunkSink* sink, std::stop_token stop) {
    using K = qevkit::TeamCloudTransportError::Kind;
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, TeamCurlFree> easy(curl_easy_init());
    if (!easy) return std::unexpected(qevkit::TeamCloudTransportError{K::connection, "no curl handle"});
    TeamTransfer t{easy.get(), maxBytes, sink, stop, {}, 0, false, false};
    curl_slist* raw = nullptr;
    for (const auto& [name, value] : request.headers) raw = curl_slist_append(raw, (name + ": " + value).c_str());
    // Headers libcurl would add on its own to a POST: none is sent unasked.
    raw = curl_slist_append(raw, "Expect:");
    const bool typed = std::ranges::any_of(request.headers, [](const auto& h) { return h.first == "Content-Type"; });
    if (!typed) raw = curl_slist_append(raw, "Content-Type:");
    std::unique_ptr<curl_slist, TeamSlistFree> headers(raw);
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile_.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, caFile_.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    if (request.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.hasBody ? request.body.c_str() : "");
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.hasBody ? request.body.size() : 0));
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (request.timeout.count() > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, 8000L);
    if (request.stallTimeout.count() > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(
            e, CURLOPT_LOW_SPEED_TIME,
            static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(request.stallTimeout).count()));
    }
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onTeamBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onTeamProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    const CURLcode code = curl_easy_perform(e);
    if (t.tooLarge) return std::unexpected(qevkit::TeamCloudTransportError{K::tooLarge, "reply above the cap"});
    if (t.sinkStopped || stop.stop_requested())
        return std::unexpected(qevkit::TeamCloudTransportError{K::cancelled, "stopped"});
    if (code != CURLE_OK)
        return std::unexpected(qevkit::TeamCloudTransportError{kindOf(code), curl_easy_strerror(code)});
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    return qevkit::TeamCloudHttpReply{status, std::move(t.body)};
}

}  // namespace vantorel
