/*
 * Puts a pre-routing hook on the embedded key-and-device cloud's HTTP server. The hook counts
 * every request by path under one mutex and, for a path the test has refused or delayed, sleeps
 * and answers with the chosen status before any route runs. The remaining routes serve presence,
 * heartbeat, revocation, organisation, enterprise status, invites, sibling teams and readiness.
 * Presence envelopes and published bodies sit behind the same mutex as the counters. A test sets
 * refusals, delays and the public fields, calls start(), then points the client at endpoint().
 */
#pragma once
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "qevkit/team/cloud/team_device_vault.h"
#include "qevkit/team/cloud/team_presence.h"
#include "support/team/stand_in_team_cloud.h"

namespace testsupport {

// The whole team cloud as the team board talks to it, on loopback: the
// key and device paths of `StandInTeamCloud`, and presence (pull, publish,
// the event stream), heartbeat, revocation, organisation, enterprise
// status, invites, sibling groups and readiness. A path can be answered
// with a status of the test's choosing, or delayed; every request is
// counted by path.
class StandInTeamBoardCloud {
public:
    // Holds the device list, wrapped keys and server; every route below is added to its server, so
    // all paths share one port and one set of devices.
    StandInTeamCloud team;

    StandInTeamBoardCloud() {
        auto& server = team.cloud.server;
        // Runs before route matching, so it counts and can refuse a path even when no route exists
        // for it. Keys are the exact request path without the query, so a revoke must be refused
        // by its concrete device path.
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            int status = 0;
            int delay = 0;
            {
                std::lock_guard lock(mutex_);
                // operator[] starts an unseen path at zero, so the first request records 1.
                ++hits_[req.path];
                if (auto it = refuse_.find(req.path); it != refuse_.end()) status = it->second;
                if (auto it = delay_.find(req.path); it != delay_.end()) delay = it->second;
            }
            // The sleep happens after the lock is released, so a delayed request does not stall
            // the counting or refusal of other requests. A delay applies whether or not the path
            // is also refused.
            if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            // Zero means not refused: routing goes on to the real handler.
            if (status == 0) return httplib::Server::HandlerResponse::Unhandled;
            res.status = status;
            res.set_content(R"({"error":"refused"})", "application/json");
            return httplib::Server::HandlerResponse::Handled;
        });
        server.Get("/ready", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"status":"ready","storage":"pg","posture":"zero-knowledge"})", "application/json");
        });
        // Answers for whichever device the bearer token names. The time is the test-settable
        // heartbeatAt, not a clock.
        server.Post("/v1/devices/heartbeat", [this](const httplib::Request& req, httplib::Response& res) {
            res.set_content(nlohmann::json{{"deviceId", bearerId(req)}, {"lastSeenAt", heartbeatAt}}.dump(),
                            "application/json");
        });
        // Marks every device with that id as revoked at 42. After that the /v1/keys route answers
        // 401 to its bearer, while /v1/devices still lists it with revokedAt. An unknown id is
        // still answered as revoked.
        server.Post(R"(/v1/devices/([^/]+)/revoke)", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string id = req.matches[1];
            for (auto& d : team.devices)
                if (d.id == id) d.revokedAt = 42;
            res.set_content(nlohmann::json{{"deviceId", id}, {"revoked", true}, {"revokedAt", 42}}.dump(),
                            "application/json");
        });
        // The device comes from the bearer token, not the body. A request without a "Bearer tok-"
        // token is stored under an empty device id.
        server.Post("/v1/presence", [this](const httplib::Request& req, httplib::Response& res) {
            const auto body = nlohmann::json::parse(req.body);
            const std::string device = bearerId(req);
            {
                std::lock_guard lock(mutex_);
                // One envelope per device: a publish replaces the last.
                std::erase_if(presence_, [&](const nlohmann::json& e) { return e["deviceId"] == device; });
                presence_.push_back({{"deviceId", device},
                                     {"ciphertext", body["ciphertext"]},
                                     {"nonce", body["nonce"]},
                                     {"keyEpoch", body["keyEpoch"]},
                                     {"updatedAt", heartbeatAt}});
                // Every publish body is kept in full here, including ones later replaced in
                // presence_, so published() returns the whole history in order.
                published_.push_back(body);
            }
            res.set_content(nlohmann::json{{"deviceId", device}, {"updatedAt", heartbeatAt}}.dump(),
                            "application/json");
        });
        // Returns the envelopes in stored order, copied under the lock by presenceList.
        server.Get("/v1/presence", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(nlohmann::json{{"presence", presenceList()}}.dump(), "application/json");
        });
        server.Get("/v1/presence/stream", [this](const httplib::Request&, httplib::Response& res) {
            // Sends one event with the current envelopes. It then keeps the stream open in 20 ms
            // steps until streamHoldMs has passed or the client stops reading. With the default
            // hold of 0 the stream ends right after the first event.
            res.set_chunked_content_provider("text/event-stream", [this](std::size_t, httplib::DataSink& sink) {
                const std::string event = "data: " + nlohmann::json{{"presence", presenceList()}}.dump() + "\n\n";
                sink.write(event.data(), event.size());
                for (int waited = 0; waited < streamHoldMs && sink.is_writable(); waited += 20)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                sink.done();
                return true;
            });
        });
        // Fixed organisation with the current team and one sibling; only the current team carries
        // an enterpriseHash.
        server.Get("/v1/org", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"org":{"id":"org","name":"Org"},"currentTeamId":"team",
                "teams":[{"id":"team","name":"Team","enterpriseHash":"h1"},{"id":"sib","name":"Sibling"}]})",
                            "application/json");
        });
        server.Get("/v1/enterprise/status", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"teamId":"team","posture":"zero-knowledge",
                "content":{"serverCanDecrypt":false,"serverCanUnwrapTeamKeys":false},
                "storage":{"driver":"pg","appendOnlyRecords":true},
                "controls":{"roleGatedInvites":true,"wrappedKeyRotation":true,"deviceRevocation":true,
                  "metadataAudit":true,"siemExport":false,"oidcEnrollment":false,"saml":false,"scim":false},
                "offboarding":{"deviceRevocationRequired":true,"idpDeprovisioningAutoRevokes":false}})",
                            "application/json");
        });
        // Echoes the requested role and maxUses with a fixed code, whatever the caller's role.
        server.Post("/v1/invites", [](const httplib::Request& req, httplib::Response& res) {
            const auto body = nlohmann::json::parse(req.body);
            res.set_content(
                nlohmann::json{{"inviteCode", "inv-1"}, {"role", body["role"]}, {"maxUses", body["maxUses"]}}.dump(),
                "application/json");
        });
        // Echoes the requested name under a fixed new team id and owner invite code.
        server.Post("/v1/org/teams", [](const httplib::Request& req, httplib::Response& res) {
            const auto body = nlohmann::json::parse(req.body);
            res.set_content(
                nlohmann::json{
                    {"orgId", "org"}, {"team", {{"id", "sib-2"}, {"name", body["name"]}}}, {"ownerInviteCode", "own-1"}}
                    .dump(),
                "application/json");
        });
    }

    void start() { team.cloud.start(); }
    std::string endpoint() const { return team.cloud.endpoint(); }

    // Answers `path` with `status` from now on; 0 answers it again.
    void refuse(const std::string& path, int status) {
        std::lock_guard lock(mutex_);
        // Both branches run under the same mutex the hook reads, so a change applies to the next
        // request on any server thread.
        if (status == 0)
            refuse_.erase(path);
        else
            refuse_[path] = status;
    }
    // Stored as given; 0 leaves an entry that the hook skips, so it acts as no delay.
    void delay(const std::string& path, int ms) {
        std::lock_guard lock(mutex_);
        delay_[path] = ms;
    }
    // Unseen paths return 0 (and are inserted at 0).
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }
    // Returned as a copy, so the test can inspect it while the server keeps appending.
    std::vector<nlohmann::json> published() {
        std::lock_guard lock(mutex_);
        return published_;
    }
    // A sealed presence envelope stored as if `device` had published it.
    void storeEnvelope(nlohmann::json envelope) {
        std::lock_guard lock(mutex_);
        presence_.push_back(std::move(envelope));
    }

    // Enrols `device` in the keyring behind `calls` as this computer.
    void enrolHere(const StandInTeamCloud::Device& device, const qevkit::KeychainPrimitives& calls) {
        // Takes the vault's own lock, then calls the variant that expects it held; the save result
        // is discarded.
        std::lock_guard lock(qevkit::TeamDeviceVault::vaultLock());
        (void)qevkit::TeamDeviceVault::saveUnlocked(team.credentialsOf(device), calls);
    }

    // The time stamped on heartbeat replies and on stored presence envelopes.
    std::int64_t heartbeatAt = 1'800'000'000'000;
    // How long, in milliseconds, the presence stream stays open after its first event.
    int streamHoldMs = 0;

private:
    // Matches the "tok-" + id tokens that StandInTeamCloud::credentialsOf hands out. A missing or
    // different header gives an empty id. For example, "Bearer tok-a1" gives "a1".
    static std::string bearerId(const httplib::Request& req) {
        const std::string bearer = req.get_header_value("Authorization");
        const std::string prefix = "Bearer tok-";
        return bearer.starts_with(prefix) ? bearer.substr(prefix.size()) : std::string();
    }
    // Takes the lock itself, so handlers must call it outside their own lock_guard.
    std::vector<nlohmann::json> presenceList() {
        std::lock_guard lock(mutex_);
        return presence_;
    }

    std::mutex mutex_;
    // Path to the status the hook answers with; a path absent here goes on to routing.
    std::map<std::string, int> refuse_;
    // Path to milliseconds to sleep before handling.
    std::map<std::string, int> delay_;
    // Request count per exact path, including refused requests.
    std::map<std::string, int> hits_;
    // Current envelopes, at most one per published device unless storeEnvelope added more.
    std::vector<nlohmann::json> presence_;
    std::vector<nlohmann::json> published_;
};

}  // namespace testsupport
