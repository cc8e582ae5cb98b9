#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// The local model-server applications that may run on this computer. Raw
// values are a stored format.
enum class ZephraAILocalApp { ollama, lmstudio, llamacpp, jan, localai, gpt4all, mlx, custom };

inline constexpr EnumName<ZephraAILocalApp> kZephraAILocalAppNames[] = {
    {ZephraAILocalApp::ollama, "ollama"},     {ZephraAILocalApp::lmstudio, "lmstudio"},
    {ZephraAILocalApp::llamacpp, "llamacpp"}, {ZephraAILocalApp::jan, "jan"},
    {ZephraAILocalApp::localai, "localai"},   {ZephraAILocalApp::gpt4all, "gpt4all"},
    {ZephraAILocalApp::mlx, "mlx"},           {ZephraAILocalApp::custom, "custom"},
};
constexpr std::span<const EnumName<ZephraAILocalApp>> enumNames(ZephraAILocalApp) { return kZephraAILocalAppNames; }
static_assert(isNameTable(kZephraAILocalAppNames));

// A local server is only ever reached on one of these two addresses.
enum class ZephraAILoopback { ipv4, ipv6 };

// The raw values are the literal addresses.
inline constexpr EnumName<ZephraAILoopback> kZephraAILoopbackNames[] = {{ZephraAILoopback::ipv4, "127.0.0.1"},
                                                                        {ZephraAILoopback::ipv6, "::1"}};
constexpr std::span<const EnumName<ZephraAILoopback>> enumNames(ZephraAILoopback) { return kZephraAILoopbackNames; }
static_assert(isNameTable(kZephraAILoopbackNames));

namespace ZephraAILocalApps {

inline constexpr std::array<ZephraAILocalApp, 8> allCases = {
    ZephraAILocalApp::ollama,  ZephraAILocalApp::lmstudio, ZephraAILocalApp::llamacpp, ZephraAILocalApp::jan,
    ZephraAILocalApp::localai, ZephraAILocalApp::gpt4all,  ZephraAILocalApp::mlx,      ZephraAILocalApp::custom};

// None for `custom`: such a server always carries the port the user typed.
std::optional<int> defaultPort(ZephraAILocalApp app);
// The app's own name ("LM Studio"); empty for `custom`, which has none.
std::string_view brandName(ZephraAILocalApp app);

// The apps detection looks for at their default ports, in this order. LocalAI
// and MLX-LM share llama.cpp's 8080 and are found through it.
inline constexpr std::array<ZephraAILocalApp, 5> probed = {ZephraAILocalApp::ollama, ZephraAILocalApp::lmstudio,
                                                           ZephraAILocalApp::jan, ZephraAILocalApp::gpt4all,
                                                           ZephraAILocalApp::llamacpp};

}  // namespace ZephraAILocalApps

namespace ZephraAIDefaults {
inline constexpr int ollamaPort = 11434;
// The model a local pick runs when it names none.
inline constexpr std::string_view localModel = "gemma4:latest";
}  // namespace ZephraAIDefaults

}  // namespace qevkit
