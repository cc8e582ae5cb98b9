#include "qevkit/providers/catalog/zephra_ai_local_app.h"

namespace qevkit {

namespace ZephraAILocalApps {

std::optional<int> defaultPort(ZephraAILocalApp app) {
    switch (app) {
        case ZephraAILocalApp::ollama: return ZephraAIDefaults::ollamaPort;
        case ZephraAILocalApp::lmstudio: return 1234;
        case ZephraAILocalApp::llamacpp: return 8080;
        case ZephraAILocalApp::jan: return 1337;
        case ZephraAILocalApp::localai: return 8080;
        case ZephraAILocalApp::gpt4all: return 4891;
        case ZephraAILocalApp::mlx: return 8080;
        case ZephraAILocalApp::custom: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace ZephraAILocalApps

}  // namespace qevkit
