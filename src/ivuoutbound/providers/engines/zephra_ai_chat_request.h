#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "ivukit/facts/sheet/ivu_fact_sheet.h"
#include "ivukit/wording/spoken/ivu_persona.h"
#include "ivuoutbound/providers/endpoints/zephra_ai_endpoint.h"
#include "qevkit/foundation/http/http_client.h"
#include "qevkit/foundation/settings/ivu_response_length.h"

namespace ivuoutbound::ZephraAIIvuEngines {

// The answer's budget in tokens: 1536, 2048 or 4096 by the length asked.
int maxTokens(qevkit::IvuResponseLength length);

// What one chat request carries besides its address and credentials.
struct ChatContent {
    std::string model;
    std::string system;    // the system prompt, facts included
    std::string question;  // already redacted
    qevkit::IvuResponseLength length = qevkit::IvuResponseLength::medium;
    bool denyDataCollection = false;  // OpenRouter only: no provider may keep the prompt
};

// The system prompt over an already reduced fact sheet: its JSON passes the
// redaction before it becomes part of the prompt.
std::string systemPromptFor(const ivukit::IvuFactSheet& facts, const ivukit::IvuPersona& persona,
                            qevkit::IvuResponseLength length, qevkit::AppLocale language);

// A streamed chat request to `url` in the interface's shape: POST, JSON with
// sorted keys, temperature 0, and no body at all when the texts cannot be
// encoded. No credentials: the provider engine adds its own header.
qevkit::HttpRequest chatRequest(std::string url, ZephraAIEndpoint::Shape shape, const ChatContent& content);

}  // namespace ivuoutbound::ZephraAIIvuEngines
