#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/providers/catalog/zephra_ai_pick.h"

namespace qevkit {

// A provider key as the key vault reports it. `unreadable` is not `notSaved`:
// the keyring answered with an error, so whether a key exists is unknown.
struct ZephraAIKeyStatus {
    enum class Kind { unreadable, saved, notSaved };
    Kind kind = Kind::notSaved;
    std::string reason;  // for unreadable: names the keyring's status

    static ZephraAIKeyStatus unreadable(std::string why) { return {Kind::unreadable, std::move(why)}; }
    static ZephraAIKeyStatus saved() { return {Kind::saved, {}}; }
    static ZephraAIKeyStatus notSaved() { return {Kind::notSaved, {}}; }
    bool operator==(const ZephraAIKeyStatus&) const = default;
};

// Why an engine was not used; the assistant says the matching text instead.
enum class ZephraAIRefusal { keyNotSaved, keyUnreadable, noModel, signInExpired };

// What answers the assistant.
struct ZephraAIIvuRoute {
    struct Ollama {
        std::string model;
        bool operator==(const Ollama&) const = default;
    };
    struct LocalServer {
        ZephraAILocalApp app = ZephraAILocalApp::ollama;
        int port = 0;
        ZephraAILoopback loopback = ZephraAILoopback::ipv4;
        std::string model;
        bool operator==(const LocalServer&) const = default;
    };
    struct Provider {
        ZephraAIProvider provider = ZephraAIProvider::openrouter;
        std::string model;
        std::optional<ZephraAIConsent> consent;  // applied per project by the engine
        bool operator==(const Provider&) const = default;
    };
    std::variant<Ollama, LocalServer, Provider, ZephraAIRefusal> value;
    bool operator==(const ZephraAIIvuRoute&) const = default;
};

// What reviews one project.
struct ZephraAIReviewRoute {
    struct Local {
        ZephraAILocalApp app = ZephraAILocalApp::ollama;
        int port = 0;
        ZephraAILoopback loopback = ZephraAILoopback::ipv4;
        bool operator==(const Local&) const = default;
    };
    struct Provider {
        ZephraAIProvider provider = ZephraAIProvider::openrouter;
        bool operator==(const Provider&) const = default;
    };
    // The project is not allowed to leave this computer for that provider.
    struct LocalBecauseNotConsented {
        ZephraAIProvider provider = ZephraAIProvider::openrouter;
        bool operator==(const LocalBecauseNotConsented&) const = default;
    };
    // No usable pick: reviews follow the repository's own review configuration.
    struct Legacy {
        bool operator==(const Legacy&) const = default;
    };
    std::variant<Local, Provider, LocalBecauseNotConsented, ZephraAIRefusal, Legacy> value;
    bool operator==(const ZephraAIReviewRoute&) const = default;
};

using ZephraAIKeyLookup = std::function<ZephraAIKeyStatus(ZephraAIProvider)>;

namespace ZephraAIEngine {

// Pure: the key lookup is asked at most once, and only for a provider pick
// with a plain model id. A provider pick that cannot be used is refused, never
// moved to a local engine.
ZephraAIIvuRoute ivuRoute(const ZephraAIPickState& state, const ZephraAIKeyLookup& key);

// Pure: the key lookup is asked at most once, and only when the project is allowed.
ZephraAIReviewRoute reviewRoute(const ZephraAIPickState& state, std::string_view project, const ZephraAIKeyLookup& key);

}  // namespace ZephraAIEngine

}  // namespace qevkit
