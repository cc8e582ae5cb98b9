#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/providers/catalog/zephra_ai_local_app.h"
#include "qevkit/providers/catalog/zephra_ai_provider.h"

// The one table of addresses the AI-provider side may reach, and the rules
// every sender, page opener and callback reader asks first. Addresses compare
// as whole texts (scheme, host, port, path, query), never by prefix.
namespace ivuoutbound::ZephraAIEndpoint {

enum class Shape { openAIChat, anthropicMessages };

std::string chatURL(qevkit::ZephraAIProvider provider);
Shape shape(qevkit::ZephraAIProvider provider);
std::string keyPage(qevkit::ZephraAIProvider provider);
std::optional<std::string> revokePage(qevkit::ZephraAIProvider provider);

// The address is exactly the provider's chat endpoint, over https.
bool isRuled(std::string_view url, qevkit::ZephraAIProvider provider);
// The address is one of the key or revoke pages, over https.
bool isBrowserPage(std::string_view url);
// A plain local model-server address, as libcurl, which sends to it, reads
// it: "http" as written, no user or password, an explicit port, and the host
// 127.0.0.1 or [::1] (never a name).
bool isLoopback(std::string_view url);
std::optional<std::string> loopbackURL(qevkit::ZephraAILoopback loopback, int port, std::string_view path);
std::optional<std::string> localChatURL(qevkit::ZephraAILoopback loopback, int port);

}  // namespace ivuoutbound::ZephraAIEndpoint

namespace ivuoutbound::ZephraAIEndpoint::OAuth {

// The browser returns to a one-shot listener on 127.0.0.1 at an ephemeral
// port: "http://127.0.0.1:<port>/callback/<provider>", with "/<state>" after
// it when a state travels in the path (OpenRouter's authorize page carries none).
std::optional<std::string> callbackURL(qevkit::ZephraAIProvider provider, int port,
                                       std::optional<std::string_view> state = std::nullopt);
std::optional<std::string> openRouterAuthorize(std::string_view callback, std::string_view challenge);
std::string openRouterExchange();
std::optional<std::string> huggingFaceAuthorize(std::string_view clientID, std::string_view redirect,
                                                std::string_view challenge, std::string_view state);
std::string huggingFaceToken();
bool isRuledExchange(std::string_view url);

struct Callback {
    std::string provider;                      // the provider piece as written
    std::optional<std::string> pathState;      // the fourth path piece, when there is one
    std::map<std::string, std::string> query;  // first value of each name, percent-decoded
    bool operator==(const Callback&) const = default;
};

// Reads a callback address of the listener on `port`; any other scheme, host
// or port, a user name, a fragment, or a path other than
// "/callback/<provider>[/<state>]" gives none.
std::optional<Callback> parseCallback(std::string_view url, int port);

}  // namespace ivuoutbound::ZephraAIEndpoint::OAuth
