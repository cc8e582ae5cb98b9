/*
 * Sends the assistant's question to a local model server on a loopback port. request builds the
 * address from the loopback kind and the port, and the content from the outbound facts and the
 * redacted question. send builds that request and hands it to the injected transport.
 */
#include "ivuoutbound/providers/engines/zephra_ai_local_server_engine.h"

#include "ivuoutbound/providers/engines/zephra_ai_chat_request.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"

namespace ivuoutbound::ZephraAIIvuEngines {

LocalServerEngine::LocalServerEngine(qevkit::ZephraAILoopback loopback, int port, std::string model,
                                     Transport transport)
    : loopback_(loopback), port_(port), model_(std::move(model)), transport_(std::move(transport)) {}

std::expected<qevkit::HttpRequest, ZephraAIEngineError> LocalServerEngine::request(const Asked& asked) const {
    // A port out of range gives no address and so notRuled. The isLoopback call repeats the check
    // loopbackURL already made.
    auto url = ZephraAIEndpoint::localChatURL(loopback_, port_);
    if (!url || !ZephraAIEndpoint::isLoopback(*url))
        return std::unexpected(ZephraAIEngineError::of(ZephraAIEngineError::Kind::notRuled));
    // The facts are the sheet's outbound view, and the data-collection preference is off for local
    // servers.
    const ChatContent content{model_,
                              systemPromptFor(asked.facts.outbound(), asked.persona, asked.length, asked.language),
                              qevkit::IvuRedaction::redactSecrets(asked.question), asked.length, false};
    // Local servers always use the OpenAI chat shape, whatever model is named.
    return chatRequest(std::move(*url), ZephraAIEndpoint::Shape::openAIChat, content);
}

std::expected<void, ZephraAIEngineError> LocalServerEngine::send(const Asked& asked,
                                                                 const ZephraAIEventStream::Pieces& pieces,
                                                                 std::stop_token stop) const {
    auto built = request(asked);
    if (!built) return std::unexpected(built.error());
    // An empty transport gives notRuled instead of a call through an empty function.
    if (!transport_) return std::unexpected(ZephraAIEngineError::of(ZephraAIEngineError::Kind::notRuled));
    return transport_(*built, ZephraAIEndpoint::Shape::openAIChat, pieces, std::move(stop));
}

}  // namespace ivuoutbound::ZephraAIIvuEngines
