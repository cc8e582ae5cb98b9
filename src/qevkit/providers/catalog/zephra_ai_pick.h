#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "qevkit/providers/catalog/zephra_ai_local_app.h"
#include "qevkit/providers/catalog/zephra_ai_provider.h"

namespace qevkit {

// The user's per-project permission to send data off this computer to one
// provider. It never carries over to another provider.
struct ZephraAIConsent {
    ZephraAIProvider provider = ZephraAIProvider::openrouter;
    std::vector<std::string> projects;  // absolute folder paths, in the order given
    std::string at;                     // when it was given; kept as plain text
    bool operator==(const ZephraAIConsent&) const = default;
};

// Which AI engine works for one use of the system (the reviews or the
// assistant): a model on a local server, or a model of a cloud provider.
struct ZephraAIPick {
    struct Local {
        ZephraAILocalApp app = ZephraAILocalApp::ollama;
        int port = ZephraAIDefaults::ollamaPort;
        ZephraAILoopback loopback = ZephraAILoopback::ipv4;
        std::optional<std::string> model;
        bool operator==(const Local&) const = default;
    };
    struct Provider {
        ZephraAIProvider provider = ZephraAIProvider::openrouter;
        std::optional<std::string> model;
        std::optional<ZephraAIConsent> consent;
        bool operator==(const Provider&) const = default;
    };

    std::variant<Local, Provider> value;

    bool isLocal() const { return std::holds_alternative<Local>(value); }
    const Local* local() const { return std::get_if<Local>(&value); }
    const Provider* provider() const { return std::get_if<Provider>(&value); }

    static ZephraAIPick makeLocal(ZephraAILocalApp app, int port, ZephraAILoopback loopback,
                                  std::optional<std::string> model = std::nullopt) {
        return {Local{app, port, loopback, std::move(model)}};
    }
    static ZephraAIPick makeProvider(ZephraAIProvider provider, std::optional<std::string> model = std::nullopt,
                                     std::optional<ZephraAIConsent> consent = std::nullopt) {
        return {Provider{provider, std::move(model), std::move(consent)}};
    }

    bool operator==(const ZephraAIPick&) const = default;
};

// One engine slot as the shared settings file gives it.
struct ZephraAIPickState {
    enum class Kind { chosen, unreadable, notChosen };
    Kind kind = Kind::notChosen;
    std::optional<ZephraAIPick> pick;  // for chosen
    std::string reason;                // for unreadable: the settings file's message

    static ZephraAIPickState chosen(ZephraAIPick p) { return {Kind::chosen, std::move(p), {}}; }
    static ZephraAIPickState unreadable(std::string why) { return {Kind::unreadable, std::nullopt, std::move(why)}; }
    static ZephraAIPickState notChosen() { return {}; }
    bool operator==(const ZephraAIPickState&) const = default;
};

}  // namespace qevkit
