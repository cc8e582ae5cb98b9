/*
 * Maps each local app to its default port and its display name with switches that cover every
 * case; a custom server has neither.
 */
#include "qevkit/providers/catalog/zephra_ai_local_app.h"

namespace qevkit {

namespace ZephraAILocalApps {

std::optional<int> defaultPort(ZephraAILocalApp app) {
    switch (app) {
        case ZephraAILocalApp::ollama: return ZephraAIDefaults::ollamaPort;
        case ZephraAILocalApp::lmstudio: return 1234;
        case ZephraAILocalApp::llamacpp: return 8080;
        case ZephraAILocalApp::jan: return 1337;
        // llama.cpp, LocalAI and MLX-LM all default to 8080, so the port alone does not tell them
        // apart.
        case ZephraAILocalApp::localai: return 8080;
        case ZephraAILocalApp::gpt4all: return 4891;
        case ZephraAILocalApp::mlx: return 8080;
        case ZephraAILocalApp::custom: return std::nullopt;
    }
    // Reached only for a value outside the eight named cases, which also gets none.
    return std::nullopt;
}

std::string_view brandName(ZephraAILocalApp app) {
    switch (app) {
        case ZephraAILocalApp::ollama: return "Ollama";
        case ZephraAILocalApp::lmstudio: return "LM Studio";
        case ZephraAILocalApp::llamacpp: return "llama.cpp";
        case ZephraAILocalApp::jan: return "Jan";
        case ZephraAILocalApp::localai: return "LocalAI";
        case ZephraAILocalApp::gpt4all: return "GPT4All";
        case ZephraAILocalApp::mlx: return "MLX-LM";
        case ZephraAILocalApp::custom: return "";
    }
    // The same fallback as defaultPort: a value outside the named cases gets an empty name.
    return "";
}

}  // namespace ZephraAILocalApps

}  // namespace qevkit
