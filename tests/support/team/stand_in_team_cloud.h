#pragma once
#include <nlohmann/json.hpp>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/base64.h"
#include "qevkit/team/cloud/team_crypto.h"
#include "qevkit/team/cloud/team_device_credentials.h"
#include "support/team/loopback_team_cloud_http.h"

namespace testsupport {

// The team cloud's key and device paths, kept in memory: devices with
// their keys, wrapped keys per epoch and device, the bearer of each device.
// It stores whatever it is sent, as the service does; the client decides
// whom it wraps to.
class StandInTeamCloud {
public:
    struct Device {
        std::string id;
        std::string memberId;
        std::string role;
        qevkit::TeamCrypto::KeyPair keys;
        std::optional<std::int64_t> revokedAt;
    };
    struct Wrapped {
        std::int64_t epoch;
        std::string deviceId;
        std::string wrappedKey;
    };

    StandInCloud cloud;
    // A deque keeps references from addDevice valid as more devices are added; a vector would
    // invalidate them.
    std::deque<Device> devices;  // references to a device stay valid
    std::vector<Wrapped> wrapped;
    std::int64_t currentEpoch = 0;
    // Counts rotate requests, including ones whose body holds no keys.
    int rotations = 0;

    StandInTeamCloud() {
        // No authorisation is checked. Every device is listed, revoked ones included with
        // revokedAt, and teamId echoes the query parameter.
        cloud.server.Get("/v1/devices", [this](const httplib::Request& req, httplib::Response& res) {
            cloud.record(req);
            nlohmann::json list = nlohmann::json::array();
            for (const auto& d : devices) {
                nlohmann::json row{{"id", d.id},
                                   {"memberId", d.memberId},
                                   {"role", d.role},
                                   {"name", "Device " + d.id},
                                   {"publicKey", qevkit::Base64::encode(d.keys.publicKey)},
                                   {"createdAt", 1}};
                if (d.revokedAt) row["revokedAt"] = *d.revokedAt;
                list.push_back(row);
            }
            res.set_content(nlohmann::json{{"teamId", req.get_param_value("teamId")}, {"devices", list}}.dump(),
                            "application/json");
        });
        cloud.server.Get("/v1/keys", [this](const httplib::Request& req, httplib::Response& res) {
            cloud.record(req);
            // An unknown or revoked bearer gets 401 with no body.
            const Device* caller = bearerDevice(req);
            if (!caller || caller->revokedAt) {
                res.status = 401;
                return;
            }
            nlohmann::json keys = nlohmann::json::array();
            // Only the caller's own wrapped keys, across every epoch, in the order they were
            // stored.
            for (const auto& w : wrapped)
                if (w.deviceId == caller->id)
                    keys.push_back({{"keyEpoch", w.epoch}, {"deviceId", w.deviceId}, {"wrappedKey", w.wrappedKey}});
            res.set_content(nlohmann::json{{"teamId", "team"}, {"currentEpoch", currentEpoch}, {"keys", keys}}.dump(),
                            "application/json");
        });
        cloud.server.Post("/v1/keys/rotate", [this](const httplib::Request& req, httplib::Response& res) {
            cloud.record(req);
            ++rotations;
            const auto body = nlohmann::json::parse(req.body);
            // The epoch rises once per request. Each key in the body is stored at that new epoch
            // for the named device, whether or not such a device exists.
            ++currentEpoch;
            for (const auto& w : body["wrappedKeys"])
                wrapped.push_back({currentEpoch, w["deviceId"].get<std::string>(), w["wrappedKey"].get<std::string>()});
            res.set_content(
                nlohmann::json{
                    {"teamId", body["teamId"]}, {"newEpoch", currentEpoch}, {"stored", body["wrappedKeys"].size()}}
                    .dump(),
                "application/json");
        });
    }

    Device& addDevice(const std::string& id, const std::string& role) {
        // Each device gets a fresh key pair and a member id of "member-" + id; a repeated id adds
        // a second device with that id.
        devices.push_back({id, "member-" + id, role, *qevkit::TeamCrypto::newKeyPair(), std::nullopt});
        return devices.back();
    }
    qevkit::TeamDeviceCredentials credentialsOf(const Device& d) const {
        // The token "tok-" + id is what bearerDevice and the board cloud's bearerId look for.
        return {cloud.endpoint(), "team", d.memberId, d.id, d.role, "tok-" + d.id, d.keys.privateKey};
    }
    // A key wrapped to a device by hand, as another owner's share would.
    void wrapTo(const Device& d, std::int64_t epoch, const std::string& key) {
        wrapped.push_back({epoch, d.id, qevkit::Base64::encode(*qevkit::TeamCrypto::wrap(key, d.keys.publicKey))});
        // The current epoch only moves forward. Wrapping at epoch 1 when it is 3 leaves it 3;
        // wrapping at 5 makes it 5.
        currentEpoch = std::max(currentEpoch, epoch);
    }

private:
    // Compares the whole Authorization header, so the first device whose token matches wins.
    const Device* bearerDevice(const httplib::Request& req) const {
        for (const auto& d : devices)
            if (req.get_header_value("Authorization") == "Bearer tok-" + d.id) return &d;
        return nullptr;
    }
};

}  // namespace testsupport
