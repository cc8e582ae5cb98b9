/*
 * Test transport and server for the team-cloud client. LoopbackTeamCloudHttp performs each request
 * with httplib over plain http, sending the body to a sink or into a capped buffer. It maps stop,
 * size and transport failures to TeamCloudTransportError kinds. StandInCloud is a LoopbackServer
 * whose handlers the test writes and which keeps, under a lock, every request passed to record.
 */
#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "qevkit/team/cloud/team_cloud_endpoint.h"
#include "qevkit/team/cloud/team_cloud_http.h"
#include "support/loopback_server.h"

namespace testsupport {

// Plain http to a stand-in cloud on loopback, for the kit's tests: no
// redirects followed, bodies capped, chunks handed on, a stop token checked
// between chunks. It counts the exchanges it started, so a test can see
// that a refused request never reached the network.
class LoopbackTeamCloudHttp final : public qevkit::TeamCloudHttp {
public:
    // Atomic so a test thread can read it while another performs.
    std::atomic<int> exchanges{0};

    std::expected<qevkit::TeamCloudHttpReply, qevkit::TeamCloudTransportError> perform(
        const qevkit::TeamCloudHttpRequest& request, std::int64_t maxBytes, const ChunkSink* sink,
        std::stop_token stop) override {
        using Kind = qevkit::TeamCloudTransportError::Kind;
        // Counted on entry, so a request whose URL is rejected just below still counts.
        ++exchanges;
        const auto url = qevkit::TeamCloudUrl::parse(request.url);
        // A URL that does not parse or is not http fails as a connection error without touching
        // the network.
        if (!url || url->scheme != "http")
            return std::unexpected(qevkit::TeamCloudTransportError{Kind::connection, "bad"});
        httplib::Client client("http://" + url->authority);
        client.set_follow_location(false);
        client.set_connection_timeout(std::chrono::seconds(2));
        if (request.timeout.count() > 0) client.set_read_timeout(request.timeout);
        // Both set the same read timeout, so a stall timeout wins when set: timeout 30 s and stall
        // 5 s give 5 s.
        if (request.stallTimeout.count() > 0) client.set_read_timeout(request.stallTimeout);
        httplib::Request out;
        out.method = request.method;
        const auto pathStart = request.url.find('/', request.url.find("//") + 2);
        out.path = pathStart == std::string::npos ? "/" : request.url.substr(pathStart);
        for (const auto& [name, value] : request.headers) out.headers.emplace(name, value);
        if (request.hasBody) out.body = request.body;
        long status = 0;
        std::string body;
        bool tooLarge = false;
        bool stopped = false;
        // The status is kept before any body chunk arrives, so the sink is called with it.
        out.response_handler = [&](const httplib::Response& res) {
            status = res.status;
            return true;
        };
        out.content_receiver = [&](const char* data, std::size_t length, std::uint64_t, std::uint64_t) {
            // Sets the flag and returns false, which makes httplib abort the transfer.
            if (stop.stop_requested()) return !(stopped = true);
            // The cap applies only when buffering: with maxBytes 10, 8 bytes held and a 4-byte
            // chunk, 12 > 10 aborts as too large; a sink receives any amount.
            if (static_cast<std::int64_t>(body.size() + length) > maxBytes && !sink) return !(tooLarge = true);
            // A sink that returns false counts as a stop.
            if (sink) return (*sink)(status, std::string_view(data, length)) || !(stopped = true);
            body.append(data, length);
            return true;
        };
        auto result = client.send(out);
        // The flags are checked before the result because an aborted receiver also makes send
        // fail, which would otherwise be reported as a transport error.
        if (tooLarge) return std::unexpected(qevkit::TeamCloudTransportError{Kind::tooLarge, "too large"});
        if (stopped || stop.stop_requested())
            return std::unexpected(qevkit::TeamCloudTransportError{Kind::cancelled, "stopped"});
        if (!result) {
            // Only a read error counts as a timeout; every other httplib error is a connection
            // failure.
            const bool timedOut = result.error() == httplib::Error::Read;
            return std::unexpected(qevkit::TeamCloudTransportError{timedOut ? Kind::timeout : Kind::connection,
                                                                   httplib::to_string(result.error())});
        }
        // A streamed reply carries an empty body, since the chunks went to the sink.
        return qevkit::TeamCloudHttpReply{result->status, sink ? std::string{} : body};
    }
};

// A stand-in cloud on 127.0.0.1 that records what it received.
class StandInCloud : public LoopbackServer<httplib::Server> {
public:
    // The derived destructor runs before mutex_ and received_ are destroyed, while the base's stop
    // would run only after them; stopping here keeps a handler still calling record from using
    // them.
    ~StandInCloud() { stop(); }  // before the record goes
    std::string endpoint(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port()) + path;
    }
    void record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        received_.push_back(req);
    }
    // Returns a copy under the lock, so the server thread may keep recording.
    std::vector<httplib::Request> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    std::mutex mutex_;
    std::vector<httplib::Request> received_;
};

}  // namespace testsupport
