/*
 * Decides which engine answers the assistant and which reviews a project, from the user's pick.
 * With no chosen pick, the assistant falls back to Ollama with the default local model and reviews
 * fall back to the repository's own configuration. A local pick goes straight to its app. A
 * provider pick is checked first and only then asks the key lookup, whose status keyRefusal turns
 * into the refusal that ends the route.
 */
#include "qevkit/providers/routes/zephra_ai_route.h"

#include "qevkit/providers/catalog/zephra_ai_consent.h"
#include "qevkit/providers/catalog/zephra_ai_engine.h"

namespace qevkit::ZephraAIEngine {

namespace {
// A saved key gives no refusal. The final return covers a value outside the listed cases and
// treats it as unreadable.
std::optional<ZephraAIRefusal> keyRefusal(const ZephraAIKeyStatus& status) {
    switch (status.kind) {
        case ZephraAIKeyStatus::Kind::saved: return std::nullopt;
        case ZephraAIKeyStatus::Kind::notSaved: return ZephraAIRefusal::keyNotSaved;
        case ZephraAIKeyStatus::Kind::unreadable: return ZephraAIRefusal::keyUnreadable;
    }
    return ZephraAIRefusal::keyUnreadable;
}
}  // namespace

ZephraAIIvuRoute ivuRoute(const ZephraAIPickState& state, const ZephraAIKeyLookup& key) {
    const std::string fallback(ZephraAIDefaults::localModel);
    // Any state other than chosen, or chosen without a pick, uses Ollama with the default local
    // model.
    if (state.kind != ZephraAIPickState::Kind::chosen || !state.pick) return {ZephraAIIvuRoute::Ollama{fallback}};
    if (const auto* local = state.pick->local()) {
        // A local pick without a model uses the default local model.
        const std::string model = local->model.value_or(fallback);
        if (local->app == ZephraAILocalApp::ollama) return {ZephraAIIvuRoute::Ollama{model}};
        return {ZephraAIIvuRoute::LocalServer{local->app, local->port, local->loopback, model}};
    }
    const auto& provider = *state.pick->provider();
    // The model is checked before the key, so a pick without a plain model id never reaches the
    // lookup.
    if (!provider.model || !isPlainModelID(*provider.model)) return {ZephraAIRefusal::noModel};
    if (auto refusal = keyRefusal(key(provider.provider))) return {*refusal};
    return {ZephraAIIvuRoute::Provider{provider.provider, *provider.model, provider.consent}};
}

ZephraAIReviewRoute reviewRoute(const ZephraAIPickState& state, std::string_view project,
                                const ZephraAIKeyLookup& key) {
    if (state.kind != ZephraAIPickState::Kind::chosen || !state.pick) return {ZephraAIReviewRoute::Legacy{}};
    if (const auto* local = state.pick->local()) {
        return {ZephraAIReviewRoute::Local{local->app, local->port, local->loopback}};
    }
    const auto& provider = *state.pick->provider();
    // Without consent for this project and provider, the review stays local and names the
    // provider, and the key is never looked up.
    if (!provider.consent || !ZephraAIConsents::allows(*provider.consent, project, provider.provider)) {
        return {ZephraAIReviewRoute::LocalBecauseNotConsented{provider.provider}};
    }
    if (auto refusal = keyRefusal(key(provider.provider))) return {*refusal};
    return {ZephraAIReviewRoute::Provider{provider.provider}};
}

}  // namespace qevkit::ZephraAIEngine
