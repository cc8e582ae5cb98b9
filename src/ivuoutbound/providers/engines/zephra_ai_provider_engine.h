#pragma once
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "ivuoutbound/providers/engines/zephra_ai_streaming_engine.h"
#include "ivuoutbound/providers/vault/zephra_ai_key_vault.h"
#include "qevkit/providers/connection/zephra_ai_connection.h"

namespace ivuoutbound::ZephraAIIvuEngines {

using KeyReader = std::function<ZephraAIKeyVault::Read(qevkit::ZephraAIProvider)>;
using SignInReader = std::function<qevkit::ZephraAIConnection(qevkit::ZephraAIProvider)>;

// The refusal a connection state implies; none when the provider is connected.
std::optional<qevkit::ZephraAIRefusal> refusal(const qevkit::ZephraAIConnection& connection);

// The assistant's question sent to the cloud provider the user picked, with
// the user's own key, and its answer streamed back. Only the facts of the
// projects the user allowed for this provider go with it; decisions, bylaw
// reach and crew never do; the question and the facts are redacted first.
// The connection is checked and the key read afresh for every question, and
// nothing is sent when either fails. Immutable; blocking: call it on a worker.
class ProviderEngine final : public StreamingEngine {
public:
    ProviderEngine(qevkit::ZephraAIProvider provider, std::string model, std::optional<qevkit::ZephraAIConsent> consent,
                   KeyReader read, Transport transport, SignInReader signIn = {});

    qevkit::ZephraAIProvider provider() const { return provider_; }
    const std::string& model() const { return model_; }
    bool checksSignIn() const { return static_cast<bool>(signIn_); }

    // The part of the sheet that may leave this computer for this provider:
    // the projects whose names are the last path components of the folders
    // the consent allows for it, nothing else.
    ivukit::IvuFactSheet outboundFacts(const ivukit::IvuFactSheet& facts) const;
    std::expected<qevkit::HttpRequest, ZephraAIEngineError> request(const Asked& asked, const std::string& key) const;
    // Checks, reads the key, sends; the pieces arrive as the answer streams.
    std::expected<void, ZephraAIEngineError> send(const Asked& asked, const ZephraAIEventStream::Pieces& pieces,
                                                  std::stop_token stop) const override;

private:
    qevkit::ZephraAIProvider provider_;
    std::string model_;
    std::optional<qevkit::ZephraAIConsent> consent_;
    KeyReader read_;
    Transport transport_;
    SignInReader signIn_;
};

}  // namespace ivuoutbound::ZephraAIIvuEngines
