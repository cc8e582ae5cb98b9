#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "qevkit/providers/catalog/zephra_ai_local_app.h"

namespace qevkit {

// What is known of a local model's memory: measured only by a server that
// reports it (Ollama); otherwise not measured, never guessed.
struct ZephraAIMemory {
    struct InMemory {
        std::int64_t bytes = 0;
        std::optional<std::int64_t> download;
        bool operator==(const InMemory&) const = default;
    };
    struct DownloadOnly {
        std::int64_t bytes = 0;
        bool operator==(const DownloadOnly&) const = default;
    };
    struct NotMeasured {
        bool operator==(const NotMeasured&) const = default;
    };
    std::variant<InMemory, DownloadOnly, NotMeasured> value{NotMeasured{}};
    bool operator==(const ZephraAIMemory&) const = default;
};

// Whether a model really runs on this computer; a remote one is never
// offered as a local pick.
enum class ZephraAILocality { checkedLocal, remote, notMeasured };

struct ZephraAILocalModel {
    std::string name;
    ZephraAIMemory memory;
    ZephraAILocality locality = ZephraAILocality::notMeasured;
    const std::string& id() const { return name; }
    bool operator==(const ZephraAILocalModel&) const = default;
};

struct ZephraAILocalServer {
    struct Running {
        std::vector<ZephraAILocalModel> models;  // may be empty: runs, serves no model
        bool operator==(const Running&) const = default;
    };
    struct Unreadable {
        std::string path;  // the path whose answer could not be read
        bool operator==(const Unreadable&) const = default;
    };
    struct NotRunning {
        bool operator==(const NotRunning&) const = default;
    };
    using State = std::variant<Running, Unreadable, NotRunning>;

    ZephraAILocalApp app = ZephraAILocalApp::ollama;
    int port = 0;
    ZephraAILoopback loopback = ZephraAILoopback::ipv4;
    State state{NotRunning{}};

    // "<app>:<address>:<port>": one list row per id.
    std::string id() const {
        return std::string(rawValue(app)) + ":" + std::string(rawValue(loopback)) + ":" + std::to_string(port);
    }
    bool operator==(const ZephraAILocalServer&) const = default;
};

}  // namespace qevkit
