/*
 * Turns an engine pick into the JSON object kept in the shared settings file, and back. decode
 * demands an object with a string "engine", screens every key name, and checks the shared "model".
 * It then passes the object to decodeLocal or decodeProvider by engine kind. Each decoder returns
 * none on any unknown key or bad value, so one bad member discards the whole pick.
 */
#include "qevkit/providers/catalog/zephra_ai_pick_codec.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "qevkit/providers/catalog/zephra_ai_engine.h"

namespace qevkit {

namespace {

using json = nlohmann::json;

// "engine" is listed because each decoder checks the whole object, not just its own members.
const std::set<std::string, std::less<>>& localKeys() {
    static const std::set<std::string, std::less<>> keys{"engine", "app", "port", "loopback", "model"};
    return keys;
}

const std::set<std::string, std::less<>>& providerKeys() {
    static const std::set<std::string, std::less<>> keys{"engine", "provider", "model", "keyService", "consent"};
    return keys;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool onlyKeysFrom(const json& object, const std::set<std::string, std::less<>>& allowed) {
    return std::all_of(object.items().begin(), object.items().end(),
                       [&](const auto& item) { return allowed.contains(item.key()); });
}

// A JSON number (never a boolean) with an integral value.
std::optional<long long> integralNumber(const json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            auto u = value.get<unsigned long long>();
            // Unsigned integers above the long long maximum are refused rather than wrapped.
            if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return std::nullopt;
            return static_cast<long long>(u);
        }
        return value.get<long long>();
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        // A float counts only when it is finite, whole and at most 9e15 in size, where a double
        // still holds every integer exactly: 8080.0 gives 8080, while 8080.5 and 1e300 give none.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e15) return std::nullopt;
        return static_cast<long long>(d);
    }
    return std::nullopt;
}

std::optional<ZephraAIPick> decodeLocal(const json& object, const std::optional<std::string>& model) {
    if (!onlyKeysFrom(object, localKeys())) return std::nullopt;

    ZephraAILocalApp app = ZephraAILocalApp::ollama;
    if (auto it = object.find("app"); it != object.end()) {
        if (!it->is_string()) return std::nullopt;
        auto parsed = fromRawValue<ZephraAILocalApp>(it->get_ref<const std::string&>());
        if (!parsed) return std::nullopt;
        app = *parsed;
    }

    int port = 0;
    if (auto it = object.find("port"); it != object.end()) {
        auto number = integralNumber(*it);
        // Only 1 to 65535 passes, so the narrowing to int below keeps the value.
        if (!number || !ZephraAIEngine::isValidPort(*number)) return std::nullopt;
        port = static_cast<int>(*number);
    } else if (auto fallback = ZephraAILocalApps::defaultPort(app)) {
        port = *fallback;
    } else {
        return std::nullopt;
    }
    // Ollama is accepted only on 11434, whether that number was stored or came from the default.
    if (app == ZephraAILocalApp::ollama && port != ZephraAIDefaults::ollamaPort) return std::nullopt;

    ZephraAILoopback loopback = ZephraAILoopback::ipv4;
    if (auto it = object.find("loopback"); it != object.end()) {
        if (!it->is_string()) return std::nullopt;
        auto parsed = fromRawValue<ZephraAILoopback>(it->get_ref<const std::string&>());
        if (!parsed) return std::nullopt;
        // A missing loopback means ipv4; ipv6 together with ollama is refused.
        if (*parsed == ZephraAILoopback::ipv6 && app == ZephraAILocalApp::ollama) return std::nullopt;
        loopback = *parsed;
    }

    // An ollama model such as "llama3:cloud" or "x:free" is refused.
    if (app == ZephraAILocalApp::ollama && model && ZephraAIEngine::isOffMacName(*model)) return std::nullopt;
    return ZephraAIPick::makeLocal(app, port, loopback, model);
}

std::optional<ZephraAIConsent> decodeConsent(const json& value, ZephraAIProvider provider) {
    if (!value.is_object()) return std::nullopt;
    static const std::set<std::string, std::less<>> consentKeys{"provider", "projects", "at"};
    if (!onlyKeysFrom(value, consentKeys)) return std::nullopt;

    auto named = value.find("provider");
    // The consent must name the same provider as the pick that holds it.
    if (named == value.end() || !named->is_string() || named->get_ref<const std::string&>() != rawValue(provider))
        return std::nullopt;

    auto projects = value.find("projects");
    if (projects == value.end() || !projects->is_array()) return std::nullopt;
    ZephraAIConsent consent;
    consent.provider = provider;
    // An empty array is accepted; each entry must be a non-empty string starting with '/', and
    // entries are kept in stored order.
    for (const json& path : *projects) {
        if (!path.is_string()) return std::nullopt;
        const auto& text = path.get_ref<const std::string&>();
        if (text.empty() || text.front() != '/') return std::nullopt;
        consent.projects.push_back(text);
    }

    auto at = value.find("at");
    if (at == value.end() || !at->is_string()) return std::nullopt;
    consent.at = at->get<std::string>();
    return consent;
}

std::optional<ZephraAIPick> decodeProvider(const json& object, const std::optional<std::string>& model, bool isIvu) {
    if (!onlyKeysFrom(object, providerKeys())) return std::nullopt;

    auto named = object.find("provider");
    if (named == object.end() || !named->is_string()) return std::nullopt;
    auto provider = fromRawValue<ZephraAIProvider>(named->get_ref<const std::string&>());
    if (!provider) return std::nullopt;
    // The reviews slot refuses providers after deepseek in declaration order, such as groq.
    if (!isIvu && !ZephraAIProviders::reviewCapable(*provider)) return std::nullopt;

    // Optional, but when present it must equal the derived name, e.g. "ai.zephra.key.openai".
    if (auto it = object.find("keyService"); it != object.end()) {
        if (!it->is_string() || it->get_ref<const std::string&>() != ZephraAIProviders::keyService(*provider))
            return std::nullopt;
    }

    auto consentValue = object.find("consent");
    // A missing consent gives a pick without consent; a consent that is present but malformed
    // refuses the whole pick.
    if (consentValue == object.end()) return ZephraAIPick::makeProvider(*provider, model);
    auto consent = decodeConsent(*consentValue, *provider);
    if (!consent) return std::nullopt;
    return ZephraAIPick::makeProvider(*provider, model, std::move(consent));
}

}  // namespace

namespace ZephraAIPickCodec {

bool isForbiddenName(std::string_view name) {
    static constexpr std::array<std::string_view, 8> words{"key", "secret",   "token", "password",
                                                           "url", "endpoint", "host",  "base"};
    const std::string folded = lowered(name);
    // Exact match only: "keyService" is exempt, but "apiKeyService" still holds "key" and is
    // forbidden.
    if (folded == "keyservice") return false;
    // Substring match, so "hostname" and "database" are forbidden as well.
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return folded.find(w) != std::string::npos; });
}

json encode(const ZephraAIPick& pick) {
    json out = json::object();
    // Port and loopback are always written, so decoding them again never falls back to a default.
    if (const auto* local = pick.local()) {
        out["engine"] = "local";
        out["app"] = rawValue(local->app);
        out["port"] = local->port;
        out["loopback"] = rawValue(local->loopback);
        if (local->model) out["model"] = *local->model;
        return out;
    }
    const auto& chosen = *pick.provider();
    out["engine"] = "provider";
    out["provider"] = rawValue(chosen.provider);
    out["keyService"] = ZephraAIProviders::keyService(chosen.provider);
    if (chosen.model) out["model"] = *chosen.model;
    // A consent naming another provider is left out here because decodeConsent would refuse it,
    // and with it the whole pick.
    if (chosen.consent && chosen.consent->provider == chosen.provider) {
        out["consent"] = json{{"provider", rawValue(chosen.provider)},
                              {"projects", chosen.consent->projects},
                              {"at", chosen.consent->at}};
    }
    return out;
}

std::optional<ZephraAIPick> decode(const json& value, bool isIvu) {
    if (!value.is_object()) return std::nullopt;
    auto engine = value.find("engine");
    if (engine == value.end() || !engine->is_string()) return std::nullopt;
    // Every top-level key is screened before the engine kind is looked at.
    for (const auto& item : value.items()) {
        if (isForbiddenName(item.key())) return std::nullopt;
    }

    std::optional<std::string> model;
    if (auto it = value.find("model"); it != value.end()) {
        // The model is checked once here for both kinds, so each decoder receives it already
        // valid.
        if (!it->is_string() || !ZephraAIEngine::isPlainModelID(it->get_ref<const std::string&>())) return std::nullopt;
        model = it->get<std::string>();
    }

    const auto& kind = engine->get_ref<const std::string&>();
    if (kind == "local") return decodeLocal(value, model);
    if (kind == "provider") return decodeProvider(value, model, isIvu);
    return std::nullopt;
}

}  // namespace ZephraAIPickCodec

namespace ZephraAIEngine {

bool isValidPort(long long port) { return port >= 1 && port <= 65535; }

bool isOffMacName(std::string_view name) {
    constexpr std::string_view space = " \t\n\r\v\f";
    // A name that is empty or all white space is never counted as off the computer.
    auto first = name.find_first_not_of(space);
    if (first == std::string_view::npos) return false;
    auto last = name.find_last_not_of(space);
    // Example: " Gemma:Cloud " is trimmed and folded to "gemma:cloud", which holds ":cloud".
    const std::string folded = lowered(name.substr(first, last - first + 1));
    return folded.ends_with("-cloud") || folded.find(":cloud") != std::string::npos ||
           folded.find(":free") != std::string::npos;
}

}  // namespace ZephraAIEngine

}  // namespace qevkit
