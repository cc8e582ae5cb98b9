#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ivukit/facts/model/ivu_model_gate.h"
#include "ivukit/personas/narration/ivu_plain_renderer.h"
#include "qevkit/foundation/core/app_paths.h"

namespace ivukit {

// One request to the local model server.
struct IvuModelRequest {
    IvuEndpoint endpoint;
    std::string method = "POST";
    std::map<std::string, std::string> headers;
    int timeoutSeconds = 60;
    std::optional<std::string> body;
    bool operator==(const IvuModelRequest&) const = default;
};

// Asks the local model, on this machine only, to put a finding's plain
// explanation in the persona's voice; keeps an accepted answer in a private
// cache. Whatever is missing, refused or fails gives the plain renderer's
// medium rendering instead; nothing leaves `rewrite` as an error.
class IvuPlainRewriter {
public:
    // Sends the request and hands each piece of the answer to `piece` in
    // order; false when sending or the stream failed.
    using Transport = std::function<bool(const IvuModelRequest&, const std::function<void(std::string_view)>& piece)>;

    struct Key {
        std::string reviewID;
        std::string findingID;
        std::string personality;
        std::string locale;
        std::string explainerVersion;
        std::string sourceSHA256;
        bool operator==(const Key&) const = default;
        // SHA-256 of the six fields joined by U+001F, lower-case hex.
        std::string digest() const;
    };

    // $XDG_CACHE_HOME/Vantorel/ivu/plain-cache: every entry can be asked for again.
    static std::string defaultCacheDir(const qevkit::AppPaths& paths);
    static constexpr std::size_t maxCacheBytes = 65'536;
    static constexpr std::size_t maxPartCharacters = 600;

    IvuPlainRewriter(std::string cacheDir, std::string model, Transport transport);

    IvuPlainRenderer::Rendered rewrite(const qevkit::QevPlainExplanation::Explanation& explanation,
                                       const qevkit::QevFindingItem& finding, bool partial, const IvuPersona& persona,
                                       const Key& key) const;

    IvuModelRequest request(const qevkit::QevPlainExplanation::Explanation& explanation, std::string_view severity,
                            const IvuPersona& persona) const;
    // The accepted parts what, why and next of a JSON object, or none.
    static std::optional<std::vector<std::string>> parts(const std::optional<std::string>& bytes);
    // From the first "{" to the last "}" of a model's answer.
    static std::optional<std::string> jsonObject(std::string_view text);
    // The voice the prompt asks for, "plain and direct" for an unknown persona.
    static std::string_view voiceOf(std::string_view personaId);

private:
    std::string cacheDir_;
    std::string model_;
    Transport transport_;
};

}  // namespace ivukit
