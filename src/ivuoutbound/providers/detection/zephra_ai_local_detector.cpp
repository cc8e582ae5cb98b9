/*
 * Finds local model servers on the loopback interface and describes each one's models. detect
 * starts from each probed app's default IPv4 port, adds extra candidates whose port and loopback
 * are not yet listed, and probes them in that order. probe asks Ollama for /api/tags and /api/ps
 * and any other app for /v1/models, through a caller-supplied fetch, so `live` can be swapped out.
 * A missing or non-200 reply means not running, while a reply that does not parse means
 * unreadable. live is the real fetch, limited to loopback URLs and 4 MiB.
 */
#include "ivuoutbound/providers/detection/zephra_ai_local_detector.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"

#include <map>

#include "ivuoutbound/providers/endpoints/zephra_ai_endpoint.h"
#include "qevkit/providers/catalog/zephra_ai_engine.h"
#include "qevkit/providers/catalog/zephra_ai_pick_codec.h"

namespace ivuoutbound::ZephraAILocalDetector {

namespace {
using qevkit::ZephraAILocalModel;
using qevkit::ZephraAILocalServer;
// Probes get a 1 s connect and overall limit, so a port with nothing behind it does not hold up
// detection for long.
constexpr std::chrono::seconds kProbeTimeout{1};
constexpr std::int64_t kProbeMaxBytes = 4 << 20;

// A URL the endpoint cannot build, a failed fetch and any status other than 200 all come back as
// no body.
std::optional<std::string> probeBody(const Candidate& candidate, std::string_view path, const Fetch& fetch) {
    const auto url = ZephraAIEndpoint::loopbackURL(candidate.loopback, candidate.port, path);
    if (!url) return std::nullopt;
    qevkit::HttpRequest request;
    request.url = *url;
    request.timeout = kProbeTimeout;
    request.connectTimeout = kProbeTimeout;
    const auto reply = fetch(request);
    if (!reply || reply->status != 200) return std::nullopt;
    return reply->body;
}

std::optional<std::string> entryName(const nlohmann::json& entry) {
    // Prefers "name" and falls back to "model"; an entry with neither as a string has no name.
    if (const auto name = entry.find("name"); name != entry.end() && name->is_string()) return name->get<std::string>();
    if (const auto model = entry.find("model"); model != entry.end() && model->is_string()) {
        return model->get<std::string>();
    }
    return std::nullopt;
}

std::optional<std::int64_t> entrySize(const nlohmann::json& entry) {
    const auto size = entry.find("size");
    if (size == entry.end() || !size->is_number()) return std::nullopt;
    if (size->is_number_integer()) return size->get<std::int64_t>();
    const double value = size->get<double>();
    // A fractional or exponent size is accepted only inside the int64 range; NaN fails both
    // comparisons and is dropped, and 1.5e9 becomes 1500000000.
    if (!(value > -9.2e18 && value < 9.2e18)) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

bool isObjectArray(const nlohmann::json& value) {
    // Every element must be an object, so one stray number or string makes the whole list
    // unreadable rather than skipped.
    return value.is_array() && std::ranges::all_of(value, [](const nlohmann::json& e) { return e.is_object(); });
}

bool isRemoteEntry(const nlohmann::json& entry, const std::string& name) {
    for (const char* member : {"remote_host", "remote_model"}) {
        const auto found = entry.find(member);
        if (found == entry.end() || found->is_null()) continue;
        // A remote_host or remote_model that is present, not null and not an empty string marks
        // the entry remote; otherwise the name decides.
        if (found->is_string() && found->get<std::string>().empty()) continue;
        return true;
    }
    return qevkit::ZephraAIEngine::isOffMacName(name);
}
}  // namespace

std::optional<std::vector<ZephraAILocalModel>> parseOllama(std::string_view tags, std::optional<std::string_view> ps) {
    const auto tagsJson = qevkit::BoundedJson::parse(tags);
    // The tags reply decides the outcome: without an object holding an all-object "models" array
    // the result is none, and the caller reports the server as unreadable.
    if (!tagsJson.is_object()) return std::nullopt;
    const auto models = tagsJson.find("models");
    if (models == tagsJson.end() || !isObjectArray(*models)) return std::nullopt;

    std::map<std::string, std::int64_t> loaded;
    // The running list is optional and never fails the parse; a malformed one simply marks no
    // model as loaded, and a name listed twice keeps its last size.
    if (ps) {
        const auto psJson = qevkit::BoundedJson::parse(*ps);
        const auto psModels = psJson.is_object() ? psJson.find("models") : psJson.end();
        if (psJson.is_object() && psModels != psJson.end() && isObjectArray(*psModels)) {
            for (const auto& entry : *psModels) {
                const auto name = entryName(entry);
                const auto size = entrySize(entry);
                if (name && size) loaded[*name] = *size;
            }
        }
    }
    std::vector<ZephraAILocalModel> out;
    for (const auto& entry : *models) {
        const auto name = entryName(entry);
        // Entries without a non-empty name are skipped, not treated as a failure.
        if (!name || name->empty()) continue;
        const auto size = entrySize(entry);
        ZephraAILocalModel model{*name, {}, qevkit::ZephraAILocality::checkedLocal};
        const bool remote = isRemoteEntry(entry, *name);
        if (remote) model.locality = qevkit::ZephraAILocality::remote;
        if (const auto inMemory = loaded.find(*name); inMemory != loaded.end()) {
            // A loaded model pairs the size in memory from /api/ps with its on-disk size from
            // /api/tags, which may be absent.
            model.memory = {qevkit::ZephraAIMemory::InMemory{inMemory->second, size}};
        } else if (size && *size > 0 && !remote) {
            // A download size is recorded only when it is positive and the model is not remote;
            // otherwise the memory field stays empty.
            model.memory = {qevkit::ZephraAIMemory::DownloadOnly{*size}};
        }
        out.push_back(std::move(model));
    }
    return out;
}

std::optional<std::vector<ZephraAILocalModel>> parseOpenAIModels(std::string_view body) {
    const auto json = qevkit::BoundedJson::parse(body);
    if (!json.is_object()) return std::nullopt;
    const auto data = json.find("data");
    if (data == json.end() || !isObjectArray(*data)) return std::nullopt;
    std::vector<ZephraAILocalModel> out;
    for (const auto& entry : *data) {
        const auto id = entry.find("id");
        // Entries whose id is missing, not a string or not a plain model ID are skipped; the rest
        // are marked as not measured, since this reply carries no sizes.
        if (id == entry.end() || !id->is_string() || !qevkit::ZephraAIEngine::isPlainModelID(id->get<std::string>())) {
            continue;
        }
        out.push_back({id->get<std::string>(), {}, qevkit::ZephraAILocality::notMeasured});
    }
    return out;
}

ZephraAILocalServer probe(const Candidate& candidate, const Fetch& fetch) {
    // The server starts out as not running, which is what any early return below reports.
    ZephraAILocalServer server{candidate.app, candidate.port, candidate.loopback, ZephraAILocalServer::NotRunning{}};
    if (candidate.app == qevkit::ZephraAILocalApp::ollama) {
        const auto tags = probeBody(candidate, "/api/tags", fetch);
        if (!tags) return server;
        // A failed /api/ps probe is passed on as absent, so the server still counts as running
        // with no models loaded.
        const auto ps = probeBody(candidate, "/api/ps", fetch);
        const auto models = parseOllama(*tags, ps ? std::optional<std::string_view>(*ps) : std::nullopt);
        server.state = models ? ZephraAILocalServer::State{ZephraAILocalServer::Running{*models}}
                              : ZephraAILocalServer::State{ZephraAILocalServer::Unreadable{"/api/tags"}};
        return server;
    }
    const auto body = probeBody(candidate, "/v1/models", fetch);
    if (!body) return server;
    const auto models = parseOpenAIModels(*body);
    server.state = models ? ZephraAILocalServer::State{ZephraAILocalServer::Running{*models}}
                          : ZephraAILocalServer::State{ZephraAILocalServer::Unreadable{"/v1/models"}};
    return server;
}

std::vector<ZephraAILocalServer> detect(const std::vector<Candidate>& extra, const Fetch& fetch) {
    std::vector<Candidate> candidates;
    for (const auto app : qevkit::ZephraAILocalApps::probed) {
        if (const auto port = qevkit::ZephraAILocalApps::defaultPort(app)) {
            candidates.push_back({app, *port, qevkit::ZephraAILoopback::ipv4});
        }
    }
    for (const auto& candidate : extra) {
        // An extra candidate is dropped when one with the same port and loopback is already
        // listed, whatever its app, so duplicates among the extras collapse as well.
        const bool known = std::ranges::any_of(candidates, [&](const Candidate& c) {
            return c.port == candidate.port && c.loopback == candidate.loopback;
        });
        if (!known) candidates.push_back(candidate);
    }
    std::vector<ZephraAILocalServer> servers;
    for (const auto& candidate : candidates) servers.push_back(probe(candidate, fetch));
    return servers;
}

std::expected<qevkit::HttpReply, qevkit::HttpError> live(const qevkit::HttpRequest& request) {
    // A non-loopback URL is refused before anything is sent. The empty stop token means a probe
    // ends only by completing, hitting its timeout or exceeding the cap.
    if (!ZephraAIEndpoint::isLoopback(request.url)) {
        return std::unexpected(qevkit::HttpError{qevkit::HttpError::Kind::refusedUrl, "not a loopback model server"});
    }
    return qevkit::HttpClient::perform(request, kProbeMaxBytes, nullptr, {});
}

}  // namespace ivuoutbound::ZephraAILocalDetector
