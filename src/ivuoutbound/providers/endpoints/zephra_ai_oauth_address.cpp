#include <utility>
#include <vector>

#include "ivuoutbound/providers/endpoints/zephra_ai_endpoint.h"
#include "qevkit/foundation/net/parsed_url.h"
#include "qevkit/foundation/net/url_escape.h"

namespace ivuoutbound::ZephraAIEndpoint::OAuth {

namespace {
constexpr std::string_view kOpenRouterAuthorize = "https://openrouter.ai/auth";
constexpr std::string_view kOpenRouterExchange = "https://openrouter.ai/api/v1/auth/keys";
constexpr std::string_view kHuggingFaceAuthorize = "https://huggingface.co/oauth/authorize";
constexpr std::string_view kHuggingFaceToken = "https://huggingface.co/oauth/token";
constexpr std::string_view kCallbackHost = "127.0.0.1";
constexpr std::string_view kCallbackPath = "/callback/";

// The base address with its query replaced by the items, each name and
// value percent-encoded; none when the base cannot be read.
std::optional<std::string> withQuery(std::string_view base,
                                     const std::vector<std::pair<std::string_view, std::string_view>>& items) {
    // The base is parsed so that its query is replaced through the URL type, not appended as text;
    // any query the base held is dropped.
    auto url = qevkit::ParsedUrl::parse(base);
    if (!url) return std::nullopt;
    std::string query;
    for (const auto& [name, value] : items) {
        // Items keep their given order, joined with '&'. Names and values are both encoded, so an
        // '&' or '=' inside a value cannot split an item.
        if (!query.empty()) query += '&';
        query += qevkit::UrlEscape::encoded(name) + "=" + qevkit::UrlEscape::encoded(value);
    }
    if (!url->replacePathAndQuery(url->path(), query)) return std::nullopt;
    return url->text();
}

// A state travels as one path piece, so it must need no escape.
bool isCallbackPiece(std::string_view piece) { return qevkit::UrlEscape::encoded(piece) == piece; }
}  // namespace

std::optional<std::string> callbackURL(qevkit::ZephraAIProvider provider, int port,
                                       std::optional<std::string_view> state) {
    // A port outside 1..65535 gives none before any text is built.
    if (port < 1 || port > 65535) return std::nullopt;
    // A state that percent-encoding would change is refused: it is written raw into the path and
    // must stay a single piece.
    if (state && !isCallbackPiece(*state)) return std::nullopt;
    std::string url = "http://" + std::string(kCallbackHost) + ":" + std::to_string(port) + std::string(kCallbackPath) +
                      std::string(qevkit::rawValue(provider));
    // Without a state the path ends at the provider piece. With port 5000 and state "abc" it ends
    // ".../callback/<provider>/abc".
    if (state) url += "/" + std::string(*state);
    return url;
}

// The challenge is sent as given, with method S256. The callback address travels as a query value,
// encoded like any other.
std::optional<std::string> openRouterAuthorize(std::string_view callback, std::string_view challenge) {
    return withQuery(kOpenRouterAuthorize,
                     {{"callback_url", callback}, {"code_challenge", challenge}, {"code_challenge_method", "S256"}});
}

std::string openRouterExchange() { return std::string(kOpenRouterExchange); }

std::optional<std::string> huggingFaceAuthorize(std::string_view clientID, std::string_view redirect,
                                                std::string_view challenge, std::string_view state) {
    // The scope is fixed. Here the state travels as a query item, unlike the path state of
    // callbackURL.
    return withQuery(kHuggingFaceAuthorize, {{"client_id", clientID},
                                             {"redirect_uri", redirect},
                                             {"response_type", "code"},
                                             {"scope", "openid profile inference-api"},
                                             {"state", state},
                                             {"code_challenge", challenge},
                                             {"code_challenge_method", "S256"}});
}

std::string huggingFaceToken() { return std::string(kHuggingFaceToken); }

// Whole-text equality, as with isRuled: an added path piece or a query makes it fail.
bool isRuledExchange(std::string_view url) { return url == kOpenRouterExchange || url == kHuggingFaceToken; }

std::optional<Callback> parseCallback(std::string_view url, int port) {
    // The same port range as callbackURL, checked before parsing.
    if (port < 1 || port > 65535) return std::nullopt;
    const auto parsed = qevkit::ParsedUrl::parse(url);
    // The port must equal the listener's, and user, password and fragment must all be absent.
    if (!parsed || parsed->writtenScheme() != "http" || parsed->host() != kCallbackHost || parsed->port() != port ||
        parsed->user() || parsed->password() || parsed->fragment()) {
        return std::nullopt;
    }
    const std::string path = parsed->path();
    // Splits the path on '/' and keeps empty pieces. "/callback/x/s" gives "", "callback", "x",
    // "s"; "/callback/x/" gives four pieces, the last one empty.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        // When slash is npos, the length npos - start takes the rest of the path.
        pieces.push_back(std::string_view(path).substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // Only three or four pieces pass: the first empty (the leading '/') and the second "callback".
    // The provider piece is not checked against known providers here and may be empty.
    if (pieces.size() < 3 || pieces.size() > 4 || !pieces[0].empty() || pieces[1] != "callback") return std::nullopt;

    Callback callback;
    callback.provider = std::string(pieces[2]);
    // pathState is set only when a fourth piece exists, and that piece may be empty.
    if (pieces.size() == 4) callback.pathState = std::string(pieces[3]);
    const std::string query = parsed->query().value_or("");
    std::size_t itemStart = 0;
    // Walks the '&'-separated items; an empty query skips the loop entirely.
    while (!query.empty() && itemStart <= query.size()) {
        const auto amp = query.find('&', itemStart);
        const std::string_view item = std::string_view(query).substr(itemStart, amp - itemStart);
        const auto equals = item.find('=');
        auto name = qevkit::UrlEscape::decoded(item.substr(0, equals));
        // An item without '=' is a name with an empty value, so "code" gives code="".
        auto value = equals == std::string_view::npos ? std::optional<std::string>("")
                                                      : qevkit::UrlEscape::decoded(item.substr(equals + 1));
        // A name or value that fails to decode makes the whole callback none, not just that item.
        if (!name || !value) return std::nullopt;
        // try_emplace keeps the first value of a repeated name. An empty item, as between the two
        // '&' of "a=1&&b=2", is skipped.
        if (!item.empty()) callback.query.try_emplace(std::move(*name), std::move(*value));
        if (amp == std::string::npos) break;
        itemStart = amp + 1;
    }
    return callback;
}

}  // namespace ivuoutbound::ZephraAIEndpoint::OAuth
