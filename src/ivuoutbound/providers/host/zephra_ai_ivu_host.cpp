/*
 * Picks the engine for the assistant's next question. `ivuRoute` first decides from the pick and
 * the vault's key statuses. A local model or a loopback server becomes a choice straight away, and
 * a refusal becomes a translated line of text. A cloud provider must also have a sign-in
 * connection that implies no refusal. Only then does it get a `ProviderEngine`, carrying a key
 * reader and a sign-in reader so each later send checks again. Every sign-in check uses a
 * record-only client, so choosing can never touch the network.
 */
#include "ivuoutbound/providers/host/zephra_ai_ivu_host.h"

#include "ivuoutbound/providers/signin/zephra_ai_oauth.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivuoutbound::ZephraAIIvuEngines {

namespace {

// When no clock is given, the system clock supplies the current time.
qevkit::ZephraAIDate hostNow(const Now& now) { return now ? now() : std::chrono::system_clock::now(); }

// A sign-in client that only reads the record: it has no transport and no
// random bytes, so it can neither exchange, renew nor start a sign-in.
ZephraAIOAuth recordOnlySignIn(const ZephraAIKeyVault& vault, const Now& now) {
    // Every request through this transport fails with `refusedUrl`. Random byte requests return
    // nothing, so `begin` on this client stops at `browserFailed`.
    const ZephraAIOAuthTransport refused =
        [](const qevkit::HttpRequest&) -> std::expected<qevkit::HttpReply, qevkit::HttpError> {
        return std::unexpected(qevkit::HttpError{qevkit::HttpError::Kind::refusedUrl, "the engine host sends nothing"});
    };
    return ZephraAIOAuth(
        vault, refused, [](std::size_t) { return std::optional<std::string>(); }, [now] { return hostNow(now); });
}

ivukit::IvuEngineChoice refusedChoice(qevkit::ZephraAIRefusal refusal) {
    return {ivukit::IvuEngineChoice::Refused{ZephraAIIvuHost::refusalLine(refusal)}};
}

}  // namespace

// The reader captures copies of the vault and clock and builds a new record-only client for each
// check, so every check reads the keyring as it is at that moment.
SignInReader signInReader(const ZephraAIKeyVault& vault, const Now& now) {
    return
        [vault, now](qevkit::ZephraAIProvider provider) { return recordOnlySignIn(vault, now).connection(provider); };
}

ivukit::IvuEngineChoice choice(const qevkit::ZephraAIPickState& state, const ZephraAIKeyVault& vault,
                               const KeyReader& read, const Transport& transport, const Now& now) {
    const qevkit::ZephraAIIvuRoute route =
        qevkit::ZephraAIEngine::ivuRoute(state, [&](qevkit::ZephraAIProvider p) { return vault.status(p); });
    if (const auto* ollama = std::get_if<qevkit::ZephraAIIvuRoute::Ollama>(&route.value))
        return {ivukit::IvuEngineChoice::Local{ollama->model}};
    if (const auto* server = std::get_if<qevkit::ZephraAIIvuRoute::LocalServer>(&route.value)) {
        return {ivukit::IvuEngineChoice::Outward{
            std::make_shared<LocalServerEngine>(server->loopback, server->port, server->model, transport)}};
    }
    if (const auto* refused = std::get_if<qevkit::ZephraAIRefusal>(&route.value)) return refusedChoice(*refused);
    const auto& picked = std::get<qevkit::ZephraAIIvuRoute::Provider>(route.value);
    // The connection is checked now so an expired or unreadable sign-in is refused before an
    // engine is made. The engine checks again before each send.
    const qevkit::ZephraAIConnection connection = recordOnlySignIn(vault, now).connection(picked.provider);
    if (const auto refused = refusal(connection)) return refusedChoice(*refused);
    // An empty `read` falls back to reading the key from the captured vault copy.
    KeyReader reader = read ? read : KeyReader([vault](qevkit::ZephraAIProvider p) { return vault.readKey(p); });
    return {ivukit::IvuEngineChoice::Outward{std::make_shared<ProviderEngine>(
        picked.provider, picked.model, picked.consent, std::move(reader), transport, signInReader(vault, now))}};
}

}  // namespace ivuoutbound::ZephraAIIvuEngines

namespace ivuoutbound::ZephraAIIvuHost {

std::string refusalLine(qevkit::ZephraAIRefusal refusal) {
    // The default key covers a refusal value outside the listed cases.
    const char* key = "qev.zephraai.ivu.refused.keyNotSaved";
    switch (refusal) {
        case qevkit::ZephraAIRefusal::keyNotSaved: key = "qev.zephraai.ivu.refused.keyNotSaved"; break;
        case qevkit::ZephraAIRefusal::keyUnreadable: key = "qev.zephraai.ivu.refused.keyUnreadable"; break;
        case qevkit::ZephraAIRefusal::noModel: key = "qev.zephraai.ivu.refused.noModel"; break;
        case qevkit::ZephraAIRefusal::signInExpired: key = "qev.zephraai.ivu.refused.signInExpired"; break;
    }
    // The translated text comes from the shared localisation table, in the user's language.
    return qevkit::L10n::shared().t(key);
}

ivukit::IvuEngineChoice engine(const qevkit::SharedSettings& shared) {
    // Each call builds a new keychain and vault over it, so nothing is reused between questions.
    auto keyring = std::make_shared<qevkit::SecretServiceKeychain>();
    const ZephraAIKeyVault vault(
        std::make_shared<ZephraAIKeyringBackend>(qevkit::KeychainPrimitives::over(std::move(keyring))));
    // Passing an empty reader makes `choice` read keys from this vault. The clock defaults to the
    // system clock.
    return ZephraAIIvuEngines::choice(shared.zephraai().ivu, vault, {}, ZephraAIIvuEngines::liveTransport());
}

std::function<ivukit::IvuEngineChoice()> source(qevkit::SharedSettings shared) {
    // The settings are copied into the closure, and `engine` runs again on every call.
    return [shared = std::move(shared)] { return engine(shared); };
}

}  // namespace ivuoutbound::ZephraAIIvuHost
