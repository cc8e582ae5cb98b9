#pragma once
#include <expected>
#include <string>

#include "ivuoutbound/providers/engines/zephra_ai_streaming_engine.h"

namespace ivuoutbound::ZephraAIIvuEngines {

// The assistant's question sent to a model server on this computer's
// loopback interface other than the assistant's own (LM Studio, llama.cpp
// and the like), in the OpenAI-compatible chat shape, without credentials.
// The facts stay on this computer, so every project and the console facts
// go; the crew facts never do. Immutable; blocking: call it on a worker.
class LocalServerEngine final : public StreamingEngine {
public:
    LocalServerEngine(qevkit::ZephraAILoopback loopback, int port, std::string model, Transport transport);

    qevkit::ZephraAILoopback loopback() const { return loopback_; }
    int port() const { return port_; }
    const std::string& model() const { return model_; }

    std::expected<qevkit::HttpRequest, ZephraAIEngineError> request(const Asked& asked) const;
    std::expected<void, ZephraAIEngineError> send(const Asked& asked, const ZephraAIEventStream::Pieces& pieces,
                                                  std::stop_token stop) const override;

private:
    qevkit::ZephraAILoopback loopback_;
    int port_;
    std::string model_;
    Transport transport_;
};

}  // namespace ivuoutbound::ZephraAIIvuEngines
