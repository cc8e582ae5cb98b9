#pragma once
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ivuoutbound/providers/signin/zephra_ai_pkce.h"
#include "ivuoutbound/providers/vault/zephra_ai_key_vault.h"
#include "qevkit/foundation/http/http_client.h"
#include "qevkit/providers/connection/zephra_ai_connection.h"

namespace ivuoutbound {

struct ZephraAIOAuthError {
    enum class Kind {
        exchangeStatus,
        keychain,
        notOffered,
        notRegistered,
        stateMismatch,
        wrongCallback,
        denied,
        cancelled,
        browserFailed,
        exchangeUnreadable,
        notRuled,
        cannotRenew
    };
    Kind kind = Kind::browserFailed;
    long code = 0;  // the HTTP status for exchangeStatus, the keyring status for keychain
    static ZephraAIOAuthError of(Kind k, long c = 0) { return {k, c}; }
    bool operator==(const ZephraAIOAuthError&) const = default;
};

struct ZephraAIOAuthFlow {
    qevkit::ZephraAIProvider provider = qevkit::ZephraAIProvider::openrouter;
    ZephraAIPKCE pkce{""};
    std::string state;
    std::string callback;   // where the browser comes back: the loopback listener
    std::string authorize;  // the page the browser opens
    bool operator==(const ZephraAIOAuthFlow&) const = default;
};

// The facts of a sign-in, stored beside its refresh token.
struct ZephraAIOAuthRecord {
    std::optional<double> expiresAt;  // seconds since 1970
    bool renewable = false;
    std::string encoded() const;  // sorted keys, no blanks
    static std::optional<ZephraAIOAuthRecord> decode(std::string_view bytes);
    bool operator==(const ZephraAIOAuthRecord&) const = default;
};

// One browser step of a sign-in: the loopback listener's port is known before
// the authorize page is built; `run` opens the page and waits for the callback.
class ZephraAIBrowserSession {
public:
    virtual ~ZephraAIBrowserSession() = default;
    virtual int port() const = 0;
    virtual std::expected<std::string, ZephraAIOAuthError> run(const std::string& authorize,
                                                               qevkit::ZephraAIProvider provider) = 0;
};

using ZephraAIOAuthTransport =
    std::function<std::expected<qevkit::HttpReply, qevkit::HttpError>(const qevkit::HttpRequest& request)>;

// Browser sign-in with PKCE and the exchange that turns its code into a key,
// stored through the key vault. Blocking: run off the GUI thread.
class ZephraAIOAuth {
public:
    enum class Availability { ready, notRegistered, keyOnly };

    ZephraAIOAuth(ZephraAIKeyVault vault, ZephraAIOAuthTransport transport, ZephraAIRandom random,
                  std::function<qevkit::ZephraAIDate()> now,
                  std::function<std::optional<std::string>(qevkit::ZephraAIProvider)> clientID = {});

    Availability availability(qevkit::ZephraAIProvider provider) const;
    std::expected<ZephraAIOAuthFlow, ZephraAIOAuthError> begin(qevkit::ZephraAIProvider provider, int port) const;
    std::expected<void, ZephraAIOAuthError> connect(qevkit::ZephraAIProvider provider, ZephraAIBrowserSession& browser);
    static std::expected<std::string, ZephraAIOAuthError> code(std::string_view callbackURL,
                                                               const ZephraAIOAuthFlow& flow, int port);
    std::expected<void, ZephraAIOAuthError> exchange(const std::string& code, const ZephraAIOAuthFlow& flow);
    static qevkit::HttpRequest formPost(const std::string& url,
                                        const std::vector<std::pair<std::string, std::string>>& fields);
    std::expected<void, ZephraAIOAuthError> refresh(qevkit::ZephraAIProvider provider);
    qevkit::ZephraAIOAuthRecordStatus recordStatus(qevkit::ZephraAIProvider provider) const;
    qevkit::ZephraAIConnection connection(qevkit::ZephraAIProvider provider) const;
    std::expected<void, ZephraAIOAuthError> disconnect(qevkit::ZephraAIProvider provider);

    // The live transport: ruled exchange addresses only, through the one
    // HTTP client (no redirects, no cookies), 30 seconds, 1 MiB at most.
    static ZephraAIOAuthTransport liveTransport(std::string connectTo = {}, std::string caFile = {});

private:
    std::expected<void, ZephraAIOAuthError> send(const qevkit::HttpRequest& request, qevkit::ZephraAIProvider provider,
                                                 std::string_view keyField, std::optional<std::string> previousRefresh);
    ZephraAIKeyVault vault_;
    ZephraAIOAuthTransport transport_;
    ZephraAIRandom random_;
    std::function<qevkit::ZephraAIDate()> now_;
    std::function<std::optional<std::string>(qevkit::ZephraAIProvider)> clientID_;
};

}  // namespace ivuoutbound
