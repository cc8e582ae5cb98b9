/*
 * Builds and sends a question to a cloud chat provider with the user's key. `outboundFacts` cuts
 * the fact sheet down to the consented projects. `request` turns a question into an HTTP request
 * with the provider's auth headers. `send` runs the gate in a fixed order (sign-in record, then
 * key, then request, then transport) and stops at the first failure, so nothing reaches the
 * transport unless every earlier step passed. `refusal` maps a connection state to the refusal it
 * implies.
 */
#include "ivuoutbound/providers/engines/zephra_ai_provider_engine.h"

#include <algorithm>
#include <set>

#include "ivuoutbound/providers/engines/zephra_ai_chat_request.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"

namespace ivuoutbound::ZephraAIIvuEngines {

namespace {

// The folder's own name: "/home/me/src/alpha/" gives "alpha".
std::string consentedFolderName(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // With no slash, the whole remaining text is the name. For example, "alpha" gives "alpha". A
    // lone "/" survives the loop, and the substring after its slash is "", which the caller then
    // drops.
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

ZephraAIEngineError providerFailure(ZephraAIEngineError::Kind kind) { return ZephraAIEngineError::of(kind); }

}  // namespace

std::optional<qevkit::ZephraAIRefusal> refusal(const qevkit::ZephraAIConnection& connection) {
    using Kind = qevkit::ZephraAIConnection::Kind;
    switch (connection.kind) {
        case Kind::connected: return std::nullopt;
        case Kind::expired: return qevkit::ZephraAIRefusal::signInExpired;
        case Kind::unreadable: return qevkit::ZephraAIRefusal::keyUnreadable;
        case Kind::notConnected: return qevkit::ZephraAIRefusal::keyNotSaved;
    }
    // This is reached only for a kind value outside the four listed ones, which is then treated as
    // a key that was never saved.
    return qevkit::ZephraAIRefusal::keyNotSaved;
}

ProviderEngine::ProviderEngine(qevkit::ZephraAIProvider provider, std::string model,
                               std::optional<qevkit::ZephraAIConsent> consent, KeyReader read, Transport transport,
                               SignInReader signIn)
    : provider_(provider),
      model_(std::move(model)),
      consent_(std::move(consent)),
      read_(std::move(read)),
      transport_(std::move(transport)),
      signIn_(std::move(signIn)) {}

// Consent counts only when it names this engine's provider. Otherwise `allowed` stays empty and
// every project is dropped. Matching is by last folder name alone, so two projects that share a
// name both pass or both fail. Console and crew are always removed, whatever the consent says.
ivukit::IvuFactSheet ProviderEngine::outboundFacts(const ivukit::IvuFactSheet& facts) const {
    std::set<std::string> allowed;
    if (consent_ && consent_->provider == provider_) {
        for (const std::string& folder : consent_->projects) {
            const std::string name = consentedFolderName(folder);
            // A consented root of "/" reduces to "" in `consentedFolderName`, so it is skipped
            // here and allows nothing.
            if (!name.empty() && name != "/") allowed.insert(name);
        }
    }
    ivukit::IvuFactSheet out = facts;
    std::erase_if(out.projects, [&](const ivukit::IvuFactSheet::Project& p) { return !allowed.contains(p.name); });
    out.console.reset();
    out.crew.reset();
    return out;
}

std::expected<qevkit::HttpRequest, ZephraAIEngineError> ProviderEngine::request(const Asked& asked,
                                                                                const std::string& key) const {
    // The chat URL is checked against the provider's rules before the prompt or headers are built.
    // An unruled address fails without any of that work.
    std::string url = ZephraAIEndpoint::chatURL(provider_);
    if (!ZephraAIEndpoint::isRuled(url, provider_))
        return std::unexpected(providerFailure(ZephraAIEngineError::Kind::notRuled));
    const ZephraAIEndpoint::Shape shape = ZephraAIEndpoint::shape(provider_);
    // The system prompt is built from the filtered facts, not `asked.facts`. The question goes out
    // redacted. The trailing flag is true only for openrouter.
    const ChatContent content{model_,
                              systemPromptFor(outboundFacts(asked.facts), asked.persona, asked.length, asked.language),
                              qevkit::IvuRedaction::redactSecrets(asked.question), asked.length,
                              provider_ == qevkit::ZephraAIProvider::openrouter};
    qevkit::HttpRequest out = chatRequest(std::move(url), shape, content);
    // The key travels in `x-api-key` for the Anthropic messages shape and as a bearer token for
    // every other shape.
    if (shape == ZephraAIEndpoint::Shape::anthropicMessages) {
        out.headers.emplace_back("x-api-key", key);
        out.headers.emplace_back("anthropic-version", "2023-06-01");
    } else {
        out.headers.emplace_back("authorization", "Bearer " + key);
    }
    return out;
}

std::expected<void, ZephraAIEngineError> ProviderEngine::send(const Asked& asked,
                                                              const ZephraAIEventStream::Pieces& pieces,
                                                              std::stop_token stop) const {
    using Kind = ZephraAIEngineError::Kind;
    // The sign-in check runs only when a reader was given. It runs before the key is read, so an
    // expired sign-in is reported as `signInExpired`, not as a key problem.
    if (signIn_) {
        if (const auto refused = refusal(signIn_(provider_))) {
            switch (*refused) {
                case qevkit::ZephraAIRefusal::signInExpired:
                    return std::unexpected(providerFailure(Kind::signInExpired));
                case qevkit::ZephraAIRefusal::keyUnreadable:
                    return std::unexpected(providerFailure(Kind::keyUnreadable));
                default: return std::unexpected(providerFailure(Kind::keyNotSaved));
            }
        }
    }
    // With no reader, a default `Read` goes through the same two kind checks below.
    const ZephraAIKeyVault::Read key = read_ ? read_(provider_) : ZephraAIKeyVault::Read{};
    if (key.kind == ZephraAIKeyVault::Read::Kind::notSaved) return std::unexpected(providerFailure(Kind::keyNotSaved));
    if (key.kind == ZephraAIKeyVault::Read::Kind::unreadable)
        return std::unexpected(providerFailure(Kind::keyUnreadable));
    auto built = request(asked, key.text);
    if (!built) return std::unexpected(built.error());
    // The request is built first, so an unruled URL is reported before a missing transport. Both
    // cases map to `notRuled`.
    if (!transport_) return std::unexpected(providerFailure(Kind::notRuled));
    return transport_(*built, ZephraAIEndpoint::shape(provider_), pieces, std::move(stop));
}

}  // namespace ivuoutbound::ZephraAIIvuEngines
