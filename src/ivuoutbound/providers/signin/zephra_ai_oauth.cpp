/*
 * Browser sign-in and token storage for cloud providers. `begin` draws a PKCE verifier and a
 * state, then builds the callback and authorize URLs. `connect` chains `begin`, the browser run,
 * `code` and `exchange` in that order, stopping at the first failure. `send` posts to a ruled
 * exchange address and checks the reply. It saves the token, an encoded record and any refresh
 * token in the vault. `refresh`, `recordStatus`, `connection` and `disconnect` work only from what
 * the vault holds.
 */
#include "ivuoutbound/providers/signin/zephra_ai_oauth.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/base64.h"
#include "qevkit/foundation/core/bounded_json.h"

#include <cmath>

#include "ivuoutbound/providers/endpoints/zephra_ai_endpoint.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/net/url_escape.h"
#include "qevkit/providers/connection/zephra_ai_provider_catalog.h"

namespace ivuoutbound {

namespace {
using qevkit::ZephraAIProvider;
using ErrorKind = ZephraAIOAuthError::Kind;
namespace OAuthAddress = ZephraAIEndpoint::OAuth;
namespace SignInStatus = qevkit::KeychainStatus;

// Both the PKCE verifier and the state use this many random bytes.
constexpr std::size_t kSignInRandomBytes = 32;
constexpr std::chrono::seconds kExchangeTimeout{30};
// This caps the exchange reply body at 1 << 20 bytes, that is 1,048,576.
constexpr std::int64_t kExchangeMaxBytes = 1 << 20;

// The code is 0 unless the caller passes an HTTP or keychain status.
std::unexpected<ZephraAIOAuthError> oauthFailure(ErrorKind kind, long code = 0) {
    return std::unexpected(ZephraAIOAuthError::of(kind, code));
}

}  // namespace

std::string ZephraAIOAuthRecord::encoded() const {
    // Keys are written in sorted order, so the same record always encodes to the same text. For
    // example, no expiry and renewable true gives {"renewable":true,"via":"browser"}.
    nlohmann::json object = nlohmann::json::object();  // std::map: keys sorted
    if (expiresAt) object["expires_at"] = *expiresAt;
    object["renewable"] = renewable;
    object["via"] = "browser";
    return object.dump();
}

// Anything that isn't an object with `via` equal to "browser" and a boolean `renewable` is
// rejected. A missing or non-finite `expires_at` is dropped, not treated as an error.
std::optional<ZephraAIOAuthRecord> ZephraAIOAuthRecord::decode(std::string_view bytes) {
    const auto json = qevkit::BoundedJson::parse(bytes);
    if (!json.is_object()) return std::nullopt;
    const auto via = json.find("via");
    const auto renewable = json.find("renewable");
    if (via == json.end() || !via->is_string() || via->get<std::string>() != "browser") return std::nullopt;
    if (renewable == json.end() || !renewable->is_boolean()) return std::nullopt;
    ZephraAIOAuthRecord record;
    record.renewable = renewable->get<bool>();
    const auto expires = json.find("expires_at");
    if (expires != json.end() && expires->is_number() && std::isfinite(expires->get<double>())) {
        record.expiresAt = expires->get<double>();
    }
    return record;
}

// A missing client-ID source is replaced by one that always answers none.
ZephraAIOAuth::ZephraAIOAuth(ZephraAIKeyVault vault, ZephraAIOAuthTransport transport, ZephraAIRandom random,
                             std::function<qevkit::ZephraAIDate()> now,
                             std::function<std::optional<std::string>(ZephraAIProvider)> clientID)
    : vault_(std::move(vault)),
      transport_(std::move(transport)),
      random_(std::move(random)),
      now_(std::move(now)),
      clientID_(clientID ? std::move(clientID) : [](ZephraAIProvider) { return std::optional<std::string>(); }) {}

// Key-only providers never sign in. A provider that needs no registered client is ready only for
// openrouter. Otherwise a non-empty client ID decides, so an ID of "" gives `notRegistered`.
ZephraAIOAuth::Availability ZephraAIOAuth::availability(ZephraAIProvider provider) const {
    const auto& signIn = qevkit::ZephraAIProviderCatalog::entry(provider).signIn;
    if (signIn.kind == qevkit::ZephraAISignIn::Kind::keyOnly) return Availability::keyOnly;
    if (!signIn.needsRegisteredClient) {
        return provider == ZephraAIProvider::openrouter ? Availability::ready : Availability::keyOnly;
    }
    const auto id = clientID_(provider);
    return id && !id->empty() ? Availability::ready : Availability::notRegistered;
}

std::expected<ZephraAIOAuthFlow, ZephraAIOAuthError> ZephraAIOAuth::begin(ZephraAIProvider provider, int port) const {
    switch (availability(provider)) {
        case Availability::ready: break;
        case Availability::notRegistered: return oauthFailure(ErrorKind::notRegistered);
        case Availability::keyOnly: return oauthFailure(ErrorKind::notOffered);
    }
    // A missing byte source, or one returning other than 32 bytes, fails as `browserFailed` before
    // any URL is built.
    const auto verifierBytes = random_(kSignInRandomBytes);
    if (!verifierBytes || verifierBytes->size() != kSignInRandomBytes) return oauthFailure(ErrorKind::browserFailed);
    const auto stateBytes = random_(kSignInRandomBytes);
    if (!stateBytes || stateBytes->size() != kSignInRandomBytes) return oauthFailure(ErrorKind::browserFailed);

    // 32 bytes encode to 43 unpadded base64url characters each. The verifier goes to
    // `ZephraAIPKCE`, which supplies the challenge used below.
    ZephraAIOAuthFlow flow{provider,
                           ZephraAIPKCE(qevkit::Base64::encodeUrlSafeUnpadded(*verifierBytes)),
                           qevkit::Base64::encodeUrlSafeUnpadded(*stateBytes),
                           {},
                           {}};
    std::optional<std::string> callback;
    std::optional<std::string> authorize;
    // Openrouter carries the state inside the callback path, and its authorize URL gets only the
    // challenge. Other providers get the state and the client ID as authorize parameters.
    if (provider == ZephraAIProvider::openrouter) {
        callback = OAuthAddress::callbackURL(provider, port, flow.state);
        if (callback) authorize = OAuthAddress::openRouterAuthorize(*callback, flow.pkce.challenge);
    } else {
        callback = OAuthAddress::callbackURL(provider, port);
        if (callback) {
            authorize = OAuthAddress::huggingFaceAuthorize(clientID_(provider).value_or(""), *callback,
                                                           flow.pkce.challenge, flow.state);
        }
    }
    // If either URL is refused by the address rules, the flow fails as `notRuled` and no browser
    // opens.
    if (!callback || !authorize) return oauthFailure(ErrorKind::notRuled);
    flow.callback = std::move(*callback);
    flow.authorize = std::move(*authorize);
    return flow;
}

std::expected<void, ZephraAIOAuthError> ZephraAIOAuth::connect(ZephraAIProvider provider,
                                                               ZephraAIBrowserSession& browser) {
    // The browser's port is used both to build the callback and to parse it, so the two must
    // agree.
    auto flow = begin(provider, browser.port());
    if (!flow) return std::unexpected(flow.error());
    auto returned = browser.run(flow->authorize, provider);
    if (!returned) return std::unexpected(returned.error());
    auto received = code(*returned, *flow, browser.port());
    if (!received) return std::unexpected(received.error());
    return exchange(*received, *flow);
}

std::expected<std::string, ZephraAIOAuthError> ZephraAIOAuth::code(std::string_view callbackURL,
                                                                   const ZephraAIOAuthFlow& flow, int port) {
    const auto parsed = OAuthAddress::parseCallback(callbackURL, port);
    // The callback must parse for this port and name the flow's provider. Otherwise it is a
    // `wrongCallback`.
    if (!parsed || parsed->provider != qevkit::rawValue(flow.provider)) return oauthFailure(ErrorKind::wrongCallback);
    std::optional<std::string> state;
    if (flow.provider == ZephraAIProvider::openrouter) {
        state = parsed->pathState;
    } else if (auto item = parsed->query.find("state"); item != parsed->query.end()) {
        state = item->second;
    }
    // The state is compared in constant time and checked before the `error` parameter. A callback
    // with a wrong state is therefore a `stateMismatch`, even when it reports an error.
    if (!state || !ZephraAISignInBytes::constantTimeEqual(*state, flow.state)) {
        return oauthFailure(ErrorKind::stateMismatch);
    }
    if (parsed->query.contains("error")) return oauthFailure(ErrorKind::denied);
    const auto item = parsed->query.find("code");
    // A callback with a matching state but no code, or an empty one, is a `wrongCallback`.
    if (item == parsed->query.end() || item->second.empty()) return oauthFailure(ErrorKind::wrongCallback);
    return item->second;
}

qevkit::HttpRequest ZephraAIOAuth::formPost(const std::string& url,
                                            const std::vector<std::pair<std::string, std::string>>& fields) {
    qevkit::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.timeout = kExchangeTimeout;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += qevkit::UrlEscape::encoded(name) + "=" + qevkit::UrlEscape::encoded(value);
    }
    request.body = std::move(body);
    return request;
}

std::expected<void, ZephraAIOAuthError> ZephraAIOAuth::exchange(const std::string& code,
                                                                const ZephraAIOAuthFlow& flow) {
    // Openrouter takes a JSON body and answers with the token in `key`. Other providers get a form
    // post to the token endpoint that repeats the callback as `redirect_uri`, and answer in
    // `access_token`. A first exchange has no earlier refresh token.
    if (flow.provider == ZephraAIProvider::openrouter) {
        qevkit::HttpRequest request;
        request.method = "POST";
        request.url = OAuthAddress::openRouterExchange();
        request.timeout = kExchangeTimeout;
        request.headers = {{"Content-Type", "application/json"}};
        request.body =
            nlohmann::json{{"code", code}, {"code_challenge_method", "S256"}, {"code_verifier", flow.pkce.verifier}}
                .dump();
        return send(request, flow.provider, "key", std::nullopt);
    }
    const auto request =
        formPost(OAuthAddress::huggingFaceToken(), {{"grant_type", "authorization_code"},
                                                    {"code", code},
                                                    {"redirect_uri", flow.callback},
                                                    {"client_id", clientID_(flow.provider).value_or("")},
                                                    {"code_verifier", flow.pkce.verifier}});
    return send(request, flow.provider, "access_token", std::nullopt);
}

std::expected<void, ZephraAIOAuthError> ZephraAIOAuth::send(const qevkit::HttpRequest& request,
                                                            ZephraAIProvider provider, std::string_view keyField,
                                                            std::optional<std::string> previousRefresh) {
    // The address is checked again here, so no caller can send to an exchange URL outside the
    // rules.
    if (!OAuthAddress::isRuledExchange(request.url)) return oauthFailure(ErrorKind::notRuled);
    const auto reply = transport_(request);
    if (!reply) return oauthFailure(ErrorKind::exchangeUnreadable);
    // Any status other than 200 fails, and the status is kept as the error code.
    if (reply->status != 200) return oauthFailure(ErrorKind::exchangeStatus, reply->status);
    const auto json = qevkit::BoundedJson::parse(reply->body);
    if (!json.is_object()) return oauthFailure(ErrorKind::exchangeUnreadable);
    const auto key = json.find(keyField);
    if (key == json.end() || !key->is_string()) return oauthFailure(ErrorKind::exchangeUnreadable);
    const auto token = key->get<std::string>();
    // A token that is only whitespace is treated like a missing one.
    if (qevkit::UnicodeText::trimmed(token).empty()) return oauthFailure(ErrorKind::exchangeUnreadable);

    ZephraAIOAuthRecord record;
    const auto expiresIn = json.find("expires_in");
    if (expiresIn != json.end() && expiresIn->is_number() && std::isfinite(expiresIn->get<double>())) {
        // The expiry is stored as absolute seconds since the epoch. For example, a time of 1000 s
        // and `expires_in` 3600 give 4600.
        const auto since = std::chrono::duration<double>(now_().time_since_epoch()).count();
        record.expiresAt = since + expiresIn->get<double>();
    }
    // A new non-empty refresh token replaces the old one. Otherwise the old one is kept, so a
    // renewal reply without one still leaves the record renewable.
    std::optional<std::string> refreshToken = std::move(previousRefresh);
    const auto refreshed = json.find("refresh_token");
    if (refreshed != json.end() && refreshed->is_string() && !refreshed->get<std::string>().empty()) {
        refreshToken = refreshed->get<std::string>();
    }
    record.renewable = refreshToken.has_value();
    // When there is no refresh token, an empty string is stored in its place.
    const auto saved = vault_.saveSignIn(token, record.encoded(), refreshToken.value_or(""), provider);
    if (!saved) {
        // Only keychain errors keep their status. Any other vault failure is reported as
        // `exchangeUnreadable`.
        if (saved.error().kind == ZephraAIVaultError::Kind::keychain) {
            return oauthFailure(ErrorKind::keychain, saved.error().status);
        }
        return oauthFailure(ErrorKind::exchangeUnreadable);
    }
    return {};
}

std::expected<void, ZephraAIOAuthError> ZephraAIOAuth::refresh(ZephraAIProvider provider) {
    const auto facts = vault_.recordFacts(provider);
    // A missing record means there is nothing to renew. Any other keychain failure is reported
    // with its status.
    if (facts.status == SignInStatus::itemNotFound) return oauthFailure(ErrorKind::cannotRenew);
    if (facts.status != SignInStatus::success) return oauthFailure(ErrorKind::keychain, facts.status);
    const auto record = facts.data ? ZephraAIOAuthRecord::decode(*facts.data) : std::nullopt;
    if (!record) return oauthFailure(ErrorKind::keychain, SignInStatus::undecodable);
    const auto client = clientID_(provider);
    // Renewal needs both a renewable record and a client ID.
    if (!record->renewable || !client) return oauthFailure(ErrorKind::cannotRenew);
    const auto secret = vault_.recordSecret(provider);
    if (secret.status != SignInStatus::success) return oauthFailure(ErrorKind::keychain, secret.status);
    if (!secret.data) return oauthFailure(ErrorKind::keychain, SignInStatus::undecodable);
    // A stored but empty refresh token means there is nothing to renew, unlike a secret that
    // couldn't be read.
    if (secret.data->empty()) return oauthFailure(ErrorKind::cannotRenew);
    const auto request =
        formPost(OAuthAddress::huggingFaceToken(),
                 {{"grant_type", "refresh_token"}, {"refresh_token", *secret.data}, {"client_id", *client}});
    // The current refresh token is passed along so it survives when the reply brings no new one.
    return send(request, provider, "access_token", *secret.data);
}

qevkit::ZephraAIOAuthRecordStatus ZephraAIOAuth::recordStatus(ZephraAIProvider provider) const {
    const auto facts = vault_.recordFacts(provider);
    if (facts.status == SignInStatus::itemNotFound) return qevkit::ZephraAIOAuthRecordStatus::none();
    if (facts.status != SignInStatus::success) {
        return qevkit::ZephraAIOAuthRecordStatus::unreadable(ZephraAIKeyVault::statusReason(facts.status));
    }
    const auto record = facts.data ? ZephraAIOAuthRecord::decode(*facts.data) : std::nullopt;
    if (!record) return qevkit::ZephraAIOAuthRecordStatus::unreadable("record-unparsed");
    std::optional<qevkit::ZephraAIDate> expires;
    // The stored seconds since the epoch are turned back into a date at the clock's own precision.
    if (record->expiresAt) {
        expires = qevkit::ZephraAIDate(std::chrono::duration_cast<qevkit::ZephraAIDate::duration>(
            std::chrono::duration<double>(*record->expiresAt)));
    }
    // The record counts as renewable only when a client ID is also present, matching what
    // `refresh` requires.
    return qevkit::ZephraAIOAuthRecordStatus::present(expires, record->renewable && clientID_(provider).has_value());
}

qevkit::ZephraAIConnection ZephraAIOAuth::connection(ZephraAIProvider provider) const {
    const auto key = vault_.status(provider);
    // An unreadable key decides alone; the record is not asked for then.
    if (key.kind == qevkit::ZephraAIKeyStatus::Kind::unreadable)
        return qevkit::ZephraAIConnection::derive(key, qevkit::ZephraAIOAuthRecordStatus::none(), now_());
    return qevkit::ZephraAIConnection::derive(key, recordStatus(provider), now_());
}

std::expected<void, ZephraAIOAuthError> ZephraAIOAuth::disconnect(ZephraAIProvider provider) {
    const auto forgotten = vault_.forget(provider);
    if (!forgotten) {
        // A vault error that isn't a keychain error has no status of its own, so a fixed code is
        // reported in its place.
        const long status =
            forgotten.error().kind == ZephraAIVaultError::Kind::keychain ? forgotten.error().status : -50;
        return oauthFailure(ErrorKind::keychain, status);
    }
    return {};
}

ZephraAIOAuthTransport ZephraAIOAuth::liveTransport(std::string connectTo, std::string caFile) {
    return [connectTo = std::move(connectTo), caFile = std::move(caFile)](
               const qevkit::HttpRequest& request) -> std::expected<qevkit::HttpReply, qevkit::HttpError> {
        // The address is checked before anything is sent. The copy then gets the connect-to target
        // and CA file, and the reply is capped at `kExchangeMaxBytes`.
        if (!OAuthAddress::isRuledExchange(request.url)) {
            return std::unexpected(
                qevkit::HttpError{qevkit::HttpError::Kind::refusedUrl, "not a ruled exchange address"});
        }
        qevkit::HttpRequest sent = request;
        sent.connectTo = connectTo;
        sent.caFile = caFile;
        return qevkit::HttpClient::perform(sent, kExchangeMaxBytes, nullptr, {});
    };
}

}  // namespace ivuoutbound
