#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace qevkit {

// The local model-server applications that may run on this computer. Raw
// values are a stored format.
enum class ZephraAILocalApp { ollama, lmstudio, llamacpp, jan, localai, gpt4all, mlx, custom };

// A local server is only ever reached on one of these two addresses.
enum class ZephraAILoopback { ipv4, ipv6 };

namespace ZephraAILocalApps {

inline constexpr std::array<ZephraAILocalApp, 8> allCases = {
    ZephraAILocalApp::ollama,  ZephraAILocalApp::lmstudio, ZephraAILocalApp::llamacpp, ZephraAILocalApp::jan,
    ZephraAILocalApp::localai, ZephraAILocalApp::gpt4all,  ZephraAILocalApp::mlx,      ZephraAILocalApp::custom};

std::string_view id(ZephraAILocalApp app);
// Exact, case-sensitive; "custom" included.
std::optional<ZephraAILocalApp> fromRaw(std::string_view raw);
// None for `custom`: such a server always carries the port the user typed.
std::optional<int> defaultPort(ZephraAILocalApp app);

}  // namespace ZephraAILocalApps

namespace ZephraAILoopbacks {

// "127.0.0.1" or "::1".
std::string_view rawValue(ZephraAILoopback loopback);
// Only the two literal addresses.
std::optional<ZephraAILoopback> fromRaw(std::string_view raw);

}  // namespace ZephraAILoopbacks

namespace ZephraAIDefaults {
inline constexpr int ollamaPort = 11434;
}  // namespace ZephraAIDefaults

}  // namespace qevkit
