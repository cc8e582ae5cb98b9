#pragma once
#include <expected>
#include <string>

#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivuoutbound/providers/engines/zephra_ai_engine_transport.h"

namespace ivuoutbound::ZephraAIIvuEngines {

// One question as the assistant asks it, for the time of one call.
struct Asked {
    const std::string& question;
    const ivukit::IvuFactSheet& facts;
    const ivukit::IvuPersona& persona;
    qevkit::IvuResponseLength length;
    qevkit::AppLocale language;
};

// An outward engine whose answer streams through `send`: the assistant gets
// each piece as it comes until its stop token is set, and a failure as its
// short text.
class StreamingEngine : public ivukit::IvuOutwardEngine {
public:
    virtual std::expected<void, ZephraAIEngineError> send(const Asked& asked, const ZephraAIEventStream::Pieces& pieces,
                                                          std::stop_token stop) const = 0;

    std::expected<void, std::string> deltas(const std::string& question, const ivukit::IvuFactSheet& facts,
                                            const ivukit::IvuPersona& persona, qevkit::IvuResponseLength length,
                                            qevkit::AppLocale language,
                                            const std::function<void(std::string_view)>& chunk,
                                            std::stop_token stop) final;
};

}  // namespace ivuoutbound::ZephraAIIvuEngines
