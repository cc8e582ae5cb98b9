#include <algorithm>
#include <utility>
#include <vector>

#include "ivuoutbound/providers/endpoints/zephra_ai_endpoint.h"

namespace ivuoutbound::ZephraAIEndpoint::OAuth {

namespace {
constexpr std::string_view kOpenRouterAuthorize = "https://openrouter.ai/auth";
constexpr std::string_view kOpenRouterExchange = "https://openrouter.ai/api/v1/auth/keys";
constexpr std::string_view kHuggingFaceAuthorize = "https://huggingface.co/oauth/authorize";
constexpr std::string_view kHuggingFaceToken = "https://huggingface.co/oauth/token";
constexpr std::string_view kCallbackHost = "http://127.0.0.1:";
constexpr std::string_view kCallbackPath = "/callback/";

bool isUnreservedQueryChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string percentEncoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        if (isUnreservedQueryChar(c)) {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string withQuery(std::string_view base, const std::vector<std::pair<std::string_view, std::string_view>>& items) {
    std::string url(base);
    char separator = '?';
    for (const auto& [name, value] : items) {
        url += separator;
        url += percentEncoded(name);
        url += '=';
        url += percentEncoded(value);
        separator = '&';
    }
    return url;
}

bool isCallbackPiece(std::string_view piece) {
    return std::ranges::all_of(piece, [](char c) { return isUnreservedQueryChar(c); });
}
}  // namespace

std::optional<std::string> callbackURL(qevkit::ZephraAIProvider provider, int port,
                                       std::optional<std::string_view> state) {
    if (port < 1 || port > 65535) return std::nullopt;
    if (state && !isCallbackPiece(*state)) return std::nullopt;
    std::string url = std::string(kCallbackHost) + std::to_string(port) + std::string(kCallbackPath) +
                      std::string(qevkit::rawValue(provider));
    if (state) url += "/" + std::string(*state);
    return url;
}

std::optional<std::string> openRouterAuthorize(std::string_view callback, std::string_view challenge) {
    return withQuery(kOpenRouterAuthorize,
                     {{"callback_url", callback}, {"code_challenge", challenge}, {"code_challenge_method", "S256"}});
}

std::string openRouterExchange() { return std::string(kOpenRouterExchange); }

std::optional<std::string> huggingFaceAuthorize(std::string_view clientID, std::string_view redirect,
                                                std::string_view challenge, std::string_view state) {
    return withQuery(kHuggingFaceAuthorize, {{"client_id", clientID},
                                             {"redirect_uri", redirect},
                                             {"response_type", "code"},
                                             {"scope", "openid profile inference-api"},
                                             {"state", state},
                                             {"code_challenge", challenge},
                                             {"code_challenge_method", "S256"}});
}

std::string huggingFaceToken() { return std::string(kHuggingFaceToken); }

bool isRuledExchange(std::string_view url) { return url == kOpenRouterExchange || url == kHuggingFaceToken; }

std::optional<Callback> parseCallback(std::string_view url, int port) {
    if (port < 1 || port > 65535) return std::nullopt;
    const std::string origin = std::string(kCallbackHost) + std::to_string(port);
    if (!url.starts_with(origin)) return std::nullopt;
    std::string_view rest = url.substr(origin.size());
    if (!rest.starts_with('/') || rest.find('#') != std::string_view::npos) return std::nullopt;
    for (char c : rest) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
    }
    const auto questionMark = rest.find('?');
    const std::string_view path = rest.substr(0, questionMark);
    const std::string_view query =
        questionMark == std::string_view::npos ? std::string_view{} : rest.substr(questionMark + 1);

    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        pieces.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (pieces.size() < 3 || pieces.size() > 4 || !pieces[0].empty() || pieces[1] != "callback") return std::nullopt;

    Callback callback;
    callback.provider = std::string(pieces[2]);
    if (pieces.size() == 4) callback.pathState = std::string(pieces[3]);
    std::size_t itemStart = 0;
    while (!query.empty() && itemStart <= query.size()) {
        const auto amp = query.find('&', itemStart);
        const std::string_view item = query.substr(itemStart, amp - itemStart);
        const auto equals = item.find('=');
        auto name = percentDecoded(item.substr(0, equals));
        auto value =
            equals == std::string_view::npos ? std::optional<std::string>("") : percentDecoded(item.substr(equals + 1));
        if (!name || !value) return std::nullopt;
        if (!item.empty()) callback.query.try_emplace(std::move(*name), std::move(*value));
        if (amp == std::string_view::npos) break;
        itemStart = amp + 1;
    }
    return callback;
}

}  // namespace ivuoutbound::ZephraAIEndpoint::OAuth
