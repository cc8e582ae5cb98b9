#include "ivuoutbound/providers/engines/zephra_ai_local_server_engine.h"

#include "ivuoutbound/providers/engines/zephra_ai_chat_request.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"

namespace ivuoutbound::ZephraAIIvuEngines {

LocalServerEngine::LocalServerEngine(qevkit::ZephraAILoopback loopback, int port, std::string model,
                                     Transport transport)
    : loopback_(loopback), port_(port), model_(std::move(model)), transport_(std::move(transport)) {}

std::expected<IvuHttpRequest, ZephraAIEngineError> LocalServerEngine::request(const std::string& question,
                                                                              const ivukit::IvuFactSheet& facts,
                                                                              const ivukit::IvuPersona& persona,
                                                                              qevkit::IvuResponseLength length,
                                                                              qevkit::AppLocale language) const {
    auto url = ZephraAIEndpoint::localChatURL(loopback_, port_);
    if (!url || !ZephraAIEndpoint::isLoopback(*url))
        return std::unexpected(ZephraAIEngineError::of(ZephraAIEngineError::Kind::notRuled));
    const ChatContent content{model_, systemPromptFor(facts.outbound(), persona, length, language),
                              qevkit::IvuRedaction::redactSecrets(question), length, false};
    return chatRequest(std::move(*url), ZephraAIEndpoint::Shape::openAIChat, content);
}

std::expected<void, ZephraAIEngineError> LocalServerEngine::send(
    const std::string& question, const ivukit::IvuFactSheet& facts, const ivukit::IvuPersona& persona,
    qevkit::IvuResponseLength length, qevkit::AppLocale language, const ZephraAIEventStream::Pieces& pieces,
    std::stop_token stop) const {
    auto built = request(question, facts, persona, length, language);
    if (!built) return std::unexpected(built.error());
    if (!transport_) return std::unexpected(ZephraAIEngineError::of(ZephraAIEngineError::Kind::notRuled));
    return transport_(*built, ZephraAIEndpoint::Shape::openAIChat, pieces, std::move(stop));
}

std::expected<void, std::string> LocalServerEngine::deltas(const std::string& question,
                                                           const ivukit::IvuFactSheet& facts,
                                                           const ivukit::IvuPersona& persona,
                                                           qevkit::IvuResponseLength length, qevkit::AppLocale language,
                                                           const std::function<void(std::string_view)>& chunk,
                                                           std::stop_token stop) {
    return answer(
        [&](const ZephraAIEventStream::Pieces& pieces) {
            return send(question, facts, persona, length, language, pieces, stop);
        },
        chunk, stop);
}

}  // namespace ivuoutbound::ZephraAIIvuEngines
