/*
 * Builds the system prompt and the streamed chat request. systemPromptFor redacts the fact sheet's
 * JSON before the local brain writes the prompt. chatRequest lays the prompt and the question out
 * in the provider's shape, with the token budget from maxTokens.
 */
#include "ivuoutbound/providers/engines/zephra_ai_chat_request.h"

#include <nlohmann/json.hpp>

#include "ivukit/brain/local/ivu_local_brain.h"
#include "ivuoutbound/providers/engines/zephra_ai_engine_transport.h"
#include "qevkit/foundation/redaction/ivu_redaction.h"

namespace ivuoutbound::ZephraAIIvuEngines {

// Each enum value has its own case. The return after the switch covers a value outside the enum
// and gives the medium budget.
int maxTokens(qevkit::IvuResponseLength length) {
    switch (length) {
        case qevkit::IvuResponseLength::short_: return 1536;
        case qevkit::IvuResponseLength::medium: return 2048;
        case qevkit::IvuResponseLength::long_: return 4096;
    }
    return 2048;
}

std::string systemPromptFor(const ivukit::IvuFactSheet& facts, const ivukit::IvuPersona& persona,
                            qevkit::IvuResponseLength length, qevkit::AppLocale language) {
    // The sheet is serialized and redacted once, and the redacted text is passed to the prompt
    // builder alongside the sheet.
    const std::string factsText = qevkit::IvuRedaction::redactSecrets(facts.json());
    return ivukit::IvuLocalBrain::systemPrompt(facts, persona, length, factsText, language);
}

qevkit::HttpRequest chatRequest(std::string url, ZephraAIEndpoint::Shape shape, const ChatContent& content) {
    qevkit::HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.headers = {{"Content-Type", "application/json"}};
    // A streamed answer may run as long as the server keeps sending: the
    // limit is on silence, not on the whole answer.
    request.stallTimeout = kChatTimeout;
    nlohmann::json body = nlohmann::json::object();
    body["model"] = content.model;
    body["stream"] = true;
    body["temperature"] = 0;
    body["max_tokens"] = maxTokens(content.length);
    const nlohmann::json user = {{"role", "user"}, {"content", content.question}};
    // The messages shape takes the system prompt as a top-level field; the OpenAI shape takes it
    // as the first message, before the user's.
    if (shape == ZephraAIEndpoint::Shape::anthropicMessages) {
        body["system"] = content.system;
        body["messages"] = nlohmann::json::array({user});
    } else {
        body["messages"] = nlohmann::json::array({{{"role", "system"}, {"content", content.system}}, user});
    }
    // The provider preference object is added only when asked for.
    if (content.denyDataCollection) body["provider"] = {{"data_collection", "deny"}};
    try {
        // dump throws on a string that is not valid UTF-8; the catch leaves the request without a
        // body instead of failing.
        request.body = body.dump();
    } catch (const nlohmann::json::exception&) {
        request.body.reset();  // text that is not UTF-8: sent without a body
    }
    return request;
}

}  // namespace ivuoutbound::ZephraAIIvuEngines
