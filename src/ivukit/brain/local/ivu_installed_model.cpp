/*
 * Asks the local model server whether a model is installed and runs on this machine. check fetches
 * the tag list, looks the name up in it and, on a match, asks the show endpoint for details. Both
 * replies go through installedObject, and isRemote decides from either one whether the model is
 * forwarded to another host.
 */
#include "ivukit/brain/local/ivu_installed_model.h"

#include <nlohmann/json.hpp>

#include "ivukit/facts/model/ivu_model_gate.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace ivukit::IvuInstalledModel {

namespace {

std::string installedUrl(std::string_view path) {
    return "http://" + std::string(IvuModelGate::host) + ":" + std::to_string(IvuModelGate::port) + std::string(path);
}

std::optional<nlohmann::json> installedObject(const std::expected<IvuModelReply, IvuModelTransportError>& reply) {
    if (!reply || reply->status != 200) return std::nullopt;
    nlohmann::json json = qevkit::BoundedJson::parse(reply->body);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}

}  // namespace

// A key counts as remote when it is present with any non-null value other than an empty string, so
// a number or an object there also means remote.
bool isRemote(const nlohmann::json& object) {
    for (const char* key : {"remote_host", "remote_model"}) {
        const auto found = object.find(key);
        if (found == object.end() || found->is_null()) continue;
        if (found->is_string() && found->get_ref<const std::string&>().empty()) continue;
        return true;
    }
    return false;
}

Where check(std::string_view model, IvuModelTransport& transport) {
    std::string name(qevkit::UnicodeText::trimmed(model));
    if (name.empty()) return Where::notInstalled;
    // A bare name gets the default tag so it compares equal to the server's entries: "mymodel"
    // becomes "mymodel:latest".
    if (name.find(':') == std::string::npos) name += ":latest";
    IvuModelRequest tags;
    tags.url = installedUrl(IvuLocalModelServer::tagsPath);
    tags.timeout = std::chrono::seconds(IvuLocalModelServer::listTimeoutSeconds);
    const auto listed = transport.fetch(tags);
    // A transport failure not marked refused is reported as noServer; a refused one, a non-200
    // status or an unreadable body falls through to unreachable.
    if (!listed && !listed.error().refused) return Where::noServer;
    const std::optional<nlohmann::json> list = installedObject(listed);
    if (!list) return Where::unreachable;
    const nlohmann::json* match = nullptr;
    const auto models = list->find("models");
    if (models != list->end() && models->is_array() &&
        std::ranges::all_of(*models, [](const nlohmann::json& m) { return m.is_object(); })) {
        for (const nlohmann::json& entry : *models) {
            const auto named = [&](const char* key) {
                const auto v = entry.find(key);
                return v != entry.end() && v->is_string() && v->get_ref<const std::string&>() == name;
            };
            if (named("name") || named("model")) {
                match = &entry;
                break;
            }
        }
    }
    if (!match) return Where::notInstalled;
    if (isRemote(*match)) return Where::remote;
    IvuModelRequest show;
    show.method = "POST";
    show.url = installedUrl(IvuLocalModelServer::showPath);
    show.headers = {{"Content-Type", "application/json"}};
    show.body = nlohmann::json{{"model", name}}.dump();
    show.timeout = std::chrono::seconds(IvuLocalModelServer::listTimeoutSeconds);
    // If the details cannot be fetched or read, the listed entry's verdict stands and the model
    // counts as local.
    const std::optional<nlohmann::json> details = installedObject(transport.fetch(show));
    return details && isRemote(*details) ? Where::remote : Where::local;
}

}  // namespace ivukit::IvuInstalledModel
