#pragma once
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivuoutbound/providers/engines/zephra_ai_engine_transport.h"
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
class ProviderEngine final : public ivukit::IvuOutwardEngine {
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
    std::expected<IvuHttpRequest, ZephraAIEngineError> request(const std::string& question,
                                                               const ivukit::IvuFactSheet& facts,
                                                               const ivukit::IvuPersona& persona,
                                                               qevkit::IvuResponseLength length, const std::string& key,
                                                               qevkit::AppLocale language) const;
    // Checks, reads the key, sends; the pieces arrive as the answer streams.
    std::expected<void, ZephraAIEngineError> send(const std::string& question, const ivukit::IvuFactSheet& facts,
                                                  const ivukit::IvuPersona& persona, qevkit::IvuResponseLength length,
                                                  qevkit::AppLocale language, const ZephraAIEventStream::Pieces& pieces,
                                                  std::stop_token stop) const;

    std::expected<void, std::string> deltas(const std::string& question, const ivukit::IvuFactSheet& facts,
                                            const ivukit::IvuPersona& persona, qevkit::IvuResponseLength length,
                                            qevkit::AppLocale language,
                                            const std::function<void(std::string_view)>& chunk,
                                            std::stop_token stop) override;

private:
    qevkit::ZephraAIProvider provider_;
    std::string model_;
    std::optional<qevkit::ZephraAIConsent> consent_;
    KeyReader read_;
    Transport transport_;
    SignInReader signIn_;
};

}  // namespace ivuoutbound::ZephraAIIvuEngines
