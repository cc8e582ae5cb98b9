/*
 * Decides whether the assistant may call a given model at a given address, and reads the local
 * server's streamed chat answer. IvuEndpoint::parse splits a URL into the parts that checkEndpoint
 * compares against the fixed loopback host and port. check screens a model name before it is sent.
 * readStreamLine turns each received line into a piece of text, an end marker or nothing.
 */
#include "ivukit/facts/model/ivu_model_gate.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/net/parsed_url.h"

namespace ivukit {

std::optional<IvuEndpoint> IvuEndpoint::parse(std::string_view url) {
    const auto parsed = qevkit::ParsedUrl::parse(url);
    // Text that names a user or password, or has no host, is refused here, so no such address ever
    // reaches checkEndpoint.
    if (!parsed || parsed->user() || parsed->password() || parsed->host().empty()) return std::nullopt;
    IvuEndpoint e;
    e.scheme = std::string(parsed->writtenScheme());
    e.host = parsed->host();
    e.port = parsed->port();
    e.path = parsed->path();
    return e;
}

std::string IvuEndpoint::text() const {
    return scheme + "://" + host + (port ? ":" + std::to_string(*port) : std::string()) + path;
}

namespace IvuModelGate {

const std::vector<std::string>& defaultAllowlist() {
    static const std::vector<std::string> list{"gemma4:latest", "qwen2.5:7b"};
    return list;
}

const IvuEndpoint& chatURL() {
    static const IvuEndpoint url{"http", std::string(host), port, std::string(IvuLocalModelServer::chatPath)};
    return url;
}

std::optional<Refusal> check(std::string_view model, const std::vector<std::string>& allowlist) {
    const std::string test = qevkit::UnicodeText::lowercased(qevkit::UnicodeText::trimmed(model));
    // The cloud and free checks run on the trimmed, lowercased name and come before the
    // allow-list, so " Gemma4:Cloud" is refused as cloudModel even if it is listed.
    if (test.ends_with("-cloud") || test.find(":cloud") != std::string::npos) return Refusal::cloudModel;
    if (test.find(":free") != std::string::npos) return Refusal::freeModel;
    // An allow-list entry must equal the model name exactly as passed; an empty or all-space name
    // is never allowed.
    if (!test.empty())
        for (const std::string& allowed : allowlist)
            if (allowed == model) return std::nullopt;
    return Refusal::notAllowlisted;
}

std::optional<Refusal> checkEndpoint(const IvuEndpoint& endpoint) {
    if (endpoint.scheme == "http" && endpoint.host == host && endpoint.port == port) return std::nullopt;
    return Refusal::badEndpoint;
}

std::optional<Refusal> checkEndpoint(std::string_view url) {
    const std::optional<IvuEndpoint> endpoint = IvuEndpoint::parse(url);
    return endpoint ? checkEndpoint(*endpoint) : std::optional(Refusal::badEndpoint);
}

}  // namespace IvuModelGate

namespace IvuLocalModelServer {

StreamLine readStreamLine(std::string_view line) {
    if (!line.starts_with("data:")) return {};
    // Skips the five bytes of "data:" and any spaces after them.
    const std::string_view payload = qevkit::UnicodeText::trimmed(line.substr(5));
    if (payload == "[DONE]") return {StreamLine::Kind::done, {}};
    const nlohmann::json json = qevkit::BoundedJson::parse(payload);
    if (json.is_discarded() || !json.is_object()) return {};
    const auto choices = json.find("choices");
    if (choices == json.end() || !choices->is_array() || choices->empty()) return {};
    const auto& first = (*choices)[0];
    if (!first.is_object()) return {};
    const auto delta = first.find("delta");
    if (delta == first.end() || !delta->is_object()) return {};
    const auto content = delta->find("content");
    if (content == delta->end() || !content->is_string()) return {};
    return {StreamLine::Kind::piece, content->get<std::string>()};
}

}  // namespace IvuLocalModelServer

}  // namespace ivukit
