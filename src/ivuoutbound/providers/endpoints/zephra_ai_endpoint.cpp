/*
 * Maps each provider to its chat endpoint and key page through one constant table, and builds and
 * checks loopback addresses for local model servers. The lookups and the checks (chatURL, keyPage,
 * isRuled, isBrowserPage) all read kEndpointRows, so a row added there becomes both reachable and
 * ruled at once. Loopback addresses are built by loopbackURL and then passed back through
 * isLoopback, so building and checking share one rule.
 */
#include "ivuoutbound/providers/endpoints/zephra_ai_endpoint.h"

#include <algorithm>
#include <array>

#include "qevkit/foundation/net/parsed_url.h"

namespace ivuoutbound::ZephraAIEndpoint {

namespace {
using qevkit::ZephraAIProvider;

// One provider's row: the address chat requests go to, and the page a browser opens to create a
// key.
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

// Linear search on the provider field, returning the first row whose provider matches.
const EndpointRow& endpointRow(ZephraAIProvider provider) {
    return *std::ranges::find(kEndpointRows, provider, &EndpointRow::provider);
}

}  // namespace

std::string chatURL(ZephraAIProvider provider) { return std::string(endpointRow(provider).chat); }

// Only the Anthropic provider uses the messages shape; every other provider gets the OpenAI chat
// shape.
Shape shape(ZephraAIProvider provider) {
    return provider == ZephraAIProvider::anthropic ? Shape::anthropicMessages : Shape::openAIChat;
}

std::string keyPage(ZephraAIProvider provider) { return std::string(endpointRow(provider).keyPage); }

// Only two providers have a revoke page. Hugging Face has its own connected-applications page,
// OpenRouter reuses its key page, and any other provider gives none.
std::optional<std::string> revokePage(ZephraAIProvider provider) {
    if (provider == ZephraAIProvider::huggingface) return std::string(kHuggingFaceRevoke);
    if (provider == ZephraAIProvider::openrouter) return keyPage(provider);
    return std::nullopt;
}

// The table's addresses are fixed https texts without credentials, so whole
// equality with one of them also rules out another scheme, a user or a password.
bool isRuled(std::string_view url, ZephraAIProvider provider) { return url == endpointRow(provider).chat; }

// Compares the whole text against the revoke page and every row's key page, so a prefix or an
// added query does not match.
bool isBrowserPage(std::string_view url) {
    if (url == kHuggingFaceRevoke) return true;
    return std::ranges::any_of(kEndpointRows, [&](const EndpointRow& row) { return url == row.keyPage; });
}

// The written scheme must be exactly "http", so "https" fails. There may be no user or password,
// and the host must be one of the two literal loopback addresses, so "localhost" fails.
bool isLoopback(std::string_view url) {
    const auto parsed = qevkit::ParsedUrl::parse(url);
    if (!parsed || parsed->writtenScheme() != "http" || parsed->user() || parsed->password()) return false;
    const auto port = parsed->port();
    if (!port || *port < 1 || *port > 65535) return false;
    const std::string host = parsed->host();
    return host == "127.0.0.1" || host == "[::1]";
}

std::optional<std::string> loopbackURL(qevkit::ZephraAILoopback loopback, int port, std::string_view path) {
    if (port < 1 || port > 65535) return std::nullopt;
    if (!path.starts_with('/') || path.find("//") != std::string_view::npos ||
        path.find('?') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view host = loopback == qevkit::ZephraAILoopback::ipv4 ? "127.0.0.1" : "[::1]";
    std::string url = "http://" + std::string(host) + ":" + std::to_string(port) + std::string(path);
    // The built text is checked again by isLoopback, so any address returned passes the same rule
    // the senders check.
    if (!isLoopback(url)) return std::nullopt;
    return url;
}

std::optional<std::string> localChatURL(qevkit::ZephraAILoopback loopback, int port) {
    return loopbackURL(loopback, port, kLocalChatPath);
}

}  // namespace ivuoutbound::ZephraAIEndpoint
