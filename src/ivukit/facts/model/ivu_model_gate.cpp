#include "ivukit/facts/model/ivu_model_gate.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"

#include "qevkit/foundation/core/unicode_text.h"

namespace ivukit {

std::optional<IvuEndpoint> IvuEndpoint::parse(std::string_view url) {
    const std::size_t sep = url.find("://");
    if (sep == std::string_view::npos || sep == 0) return std::nullopt;
    IvuEndpoint e;
    e.scheme = std::string(url.substr(0, sep));
    std::string_view rest = url.substr(sep + 3);
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    e.path = slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash));
    if (authority.find('@') != std::string_view::npos) return std::nullopt;
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && authority.find(']') == std::string_view::npos) {
        const std::string_view digits = authority.substr(colon + 1);
        int value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        e.port = value;
        authority = authority.substr(0, colon);
    }
    if (authority.empty()) return std::nullopt;
    e.host = std::string(authority);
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
    if (test.ends_with("-cloud") || test.find(":cloud") != std::string::npos) return Refusal::cloudModel;
    if (test.find(":free") != std::string::npos) return Refusal::freeModel;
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
