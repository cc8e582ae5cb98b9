#include "qevkit/providers/catalog/zephra_ai_local_app.h"

namespace qevkit {

namespace ZephraAILocalApps {

std::string_view id(ZephraAILocalApp app) {
    switch (app) {
        case ZephraAILocalApp::ollama: return "ollama";
        case ZephraAILocalApp::lmstudio: return "lmstudio";
        case ZephraAILocalApp::llamacpp: return "llamacpp";
        case ZephraAILocalApp::jan: return "jan";
        case ZephraAILocalApp::localai: return "localai";
        case ZephraAILocalApp::gpt4all: return "gpt4all";
        case ZephraAILocalApp::mlx: return "mlx";
        case ZephraAILocalApp::custom: return "custom";
    }
    return "custom";
}

std::optional<ZephraAILocalApp> fromRaw(std::string_view raw) {
    for (ZephraAILocalApp app : allCases) {
        if (id(app) == raw) return app;
    }
    return std::nullopt;
}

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

namespace ZephraAILoopbacks {

std::string_view rawValue(ZephraAILoopback loopback) {
    return loopback == ZephraAILoopback::ipv6 ? "::1" : "127.0.0.1";
}

std::optional<ZephraAILoopback> fromRaw(std::string_view raw) {
    if (raw == "127.0.0.1") return ZephraAILoopback::ipv4;
    if (raw == "::1") return ZephraAILoopback::ipv6;
    return std::nullopt;
}

}  // namespace ZephraAILoopbacks

}  // namespace qevkit
