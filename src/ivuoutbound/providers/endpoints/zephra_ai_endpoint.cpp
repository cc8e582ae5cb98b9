#include "ivuoutbound/providers/endpoints/zephra_ai_endpoint.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace ivuoutbound::ZephraAIEndpoint {

namespace {
using qevkit::ZephraAIProvider;

struct EndpointRow {
    ZephraAIProvider provider;
    std::string_view chat;
    std::string_view keyPage;
};

// The providers' published hosts; schemes and paths are fixed by the
// providers' interfaces and may not change.
constexpr std::array<EndpointRow, 10> kEndpointRows = {{
    {ZephraAIProvider::openrouter, "https://openrouter.ai/api/v1/chat/completions",
     "https://openrouter.ai/settings/keys"},
    {ZephraAIProvider::openai, "https://api.openai.com/v1/chat/completions", "https://platform.openai.com/api-keys"},
    {ZephraAIProvider::anthropic, "https://api.anthropic.com/v1/messages",
     "https://console.anthropic.com/settings/keys"},
    {ZephraAIProvider::google, "https://generativelanguage.googleapis.com/v1beta/openai/chat/completions",
     "https://aistudio.google.com/apikey"},
    {ZephraAIProvider::mistral, "https://api.mistral.ai/v1/chat/completions", "https://console.mistral.ai/api-keys"},
    {ZephraAIProvider::deepseek, "https://api.deepseek.com/chat/completions", "https://platform.deepseek.com"},
    {ZephraAIProvider::huggingface, "https://router.huggingface.co/v1/chat/completions",
     "https://huggingface.co/settings/tokens"},
    {ZephraAIProvider::nvidia, "https://integrate.api.nvidia.com/v1/chat/completions", "https://build.nvidia.com"},
    {ZephraAIProvider::groq, "https://api.groq.com/openai/v1/chat/completions", "https://console.groq.com/keys"},
    {ZephraAIProvider::cerebras, "https://api.cerebras.ai/v1/chat/completions", "https://cloud.cerebras.ai"},
}};

constexpr std::string_view kHuggingFaceRevoke = "https://huggingface.co/settings/connected-applications";
constexpr std::string_view kLocalChatPath = "/v1/chat/completions";

const EndpointRow& endpointRow(ZephraAIProvider provider) {
    return *std::ranges::find(kEndpointRows, provider, &EndpointRow::provider);
}

bool hasEndpointControlChars(std::string_view text) {
    return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

std::optional<int> endpointPort(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int port = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc{} || end != digits.data() + digits.size() || port < 1 || port > 65535) return std::nullopt;
    return port;
}

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return lower;
}
}  // namespace

std::string chatURL(ZephraAIProvider provider) { return std::string(endpointRow(provider).chat); }

Shape shape(ZephraAIProvider provider) {
    return provider == ZephraAIProvider::anthropic ? Shape::anthropicMessages : Shape::openAIChat;
}

std::string keyPage(ZephraAIProvider provider) { return std::string(endpointRow(provider).keyPage); }

std::optional<std::string> revokePage(ZephraAIProvider provider) {
    if (provider == ZephraAIProvider::huggingface) return std::string(kHuggingFaceRevoke);
    if (provider == ZephraAIProvider::openrouter) return keyPage(provider);
    return std::nullopt;
}

// The table's addresses are fixed https texts without credentials, so whole
// equality with one of them also rules out another scheme, a user or a password.
bool isRuled(std::string_view url, ZephraAIProvider provider) { return url == endpointRow(provider).chat; }

bool isBrowserPage(std::string_view url) {
    if (url == kHuggingFaceRevoke) return true;
    return std::ranges::any_of(kEndpointRows, [&](const EndpointRow& row) { return url == row.keyPage; });
}

bool isLoopback(std::string_view url) {
    constexpr std::string_view scheme = "http://";
    if (!url.starts_with(scheme) || hasEndpointControlChars(url)) return false;
    std::string_view rest = url.substr(scheme.size());
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return false;
    std::string_view host;
    std::string_view afterHost;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(0, close + 1);
        afterHost = authority.substr(close + 1);
    } else {
        const auto colon = authority.find(':');
        if (colon == std::string_view::npos) return false;
        host = authority.substr(0, colon);
        afterHost = authority.substr(colon);
    }
    if (!afterHost.starts_with(':') || !endpointPort(afterHost.substr(1))) return false;
    const std::string lower = asciiLower(host);
    return lower == "127.0.0.1" || lower == "[::1]";
}

std::optional<std::string> loopbackURL(qevkit::ZephraAILoopback loopback, int port, std::string_view path) {
    if (port < 1 || port > 65535) return std::nullopt;
    if (!path.starts_with('/') || path.find("//") != std::string_view::npos ||
        path.find('?') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view host = loopback == qevkit::ZephraAILoopback::ipv4 ? "127.0.0.1" : "[::1]";
    std::string url = "http://" + std::string(host) + ":" + std::to_string(port) + std::string(path);
    if (!isLoopback(url)) return std::nullopt;
    return url;
}

std::optional<std::string> localChatURL(qevkit::ZephraAILoopback loopback, int port) {
    return loopbackURL(loopback, port, kLocalChatPath);
}

}  // namespace ivuoutbound::ZephraAIEndpoint
