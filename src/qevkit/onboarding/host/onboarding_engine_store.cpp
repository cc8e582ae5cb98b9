/*
 * Maps the shared settings' reviews pick to an engine choice and back. choose(ownKey) keeps the
 * wish in memory only, and welcomeClosed later turns it into a single call that opens the engine
 * settings. Choosing local rewrites the pick only when a provider pick is stored.
 */
#include "qevkit/onboarding/host/onboarding_engine_store.h"

namespace qevkit::onboarding {
namespace {

// A pick counts as a provider only when its state is chosen, the pick is present and it reports a
// provider. Anything else reads as local.
bool engineHasProviderPick(const ZephraAIPickState& state) {
    return state.kind == ZephraAIPickState::Kind::chosen && state.pick && state.pick->provider();
}

}  // namespace

OnboardingEngine OnboardingEngineStore::current() const {
    return engineHasProviderPick(shared_.zephraai().reviews) ? OnboardingEngine::ownKey : OnboardingEngine::local;
}

std::expected<void, SharedSettings::WriteError> OnboardingEngineStore::choose(OnboardingEngine engine) {
    if (engine == OnboardingEngine::ownKey) {
        wantsOwnKey_ = true;
        return {};
    }
    wantsOwnKey_ = false;
    // If the pick is already local or unchosen, nothing is written and success is returned.
    if (!engineHasProviderPick(shared_.zephraai().reviews)) return {};
    SharedSettings::Values values;
    values.zephraaiReviews =
        ZephraAIPick::makeLocal(ZephraAILocalApp::ollama, ZephraAIDefaults::ollamaPort, ZephraAILoopback::ipv4);
    return shared_.merge(values, writtenBy_, clock_->now());
}

void OnboardingEngineStore::welcomeClosed() {
    // The wish is cleared before the callback runs, so a second close does not open the settings
    // again.
    if (!wantsOwnKey_) return;
    wantsOwnKey_ = false;
    if (openEngineSettings_) openEngineSettings_();
}

}  // namespace qevkit::onboarding
