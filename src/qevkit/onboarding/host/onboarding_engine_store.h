#pragma once
#include <expected>
#include <functional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/onboarding/script/onboarding_script.h"
#include "qevkit/shared/settings/shared_settings.h"

namespace qevkit::onboarding {

// The reviews scene's engine choice as the host records it.
class OnboardingEnginePort {
public:
    virtual ~OnboardingEnginePort() = default;
    virtual OnboardingEngine current() const = 0;
    virtual std::expected<void, SharedSettings::WriteError> choose(OnboardingEngine engine) = 0;
};

// The engine choice over the shared settings' reviews pick. Choosing the own
// key writes nothing: the key goes into the AI-engine settings, which open
// once the flow has closed. Choosing local replaces a provider pick with
// the local model server on its standard port, over IPv4.
class OnboardingEngineStore final : public OnboardingEnginePort {
public:
    OnboardingEngineStore(SharedSettings shared, std::string writtenBy, std::function<void()> openEngineSettings,
                          std::shared_ptr<const Clock> clock)
        : shared_(std::move(shared)),
          writtenBy_(std::move(writtenBy)),
          openEngineSettings_(std::move(openEngineSettings)),
          clock_(std::move(clock)) {}

    OnboardingEngine current() const override;
    std::expected<void, SharedSettings::WriteError> choose(OnboardingEngine engine) override;
    // The host calls this when the flow closes.
    void welcomeClosed();
    bool wantsOwnKey() const { return wantsOwnKey_; }

private:
    SharedSettings shared_;
    std::string writtenBy_;
    std::function<void()> openEngineSettings_;
    std::shared_ptr<const Clock> clock_;
    bool wantsOwnKey_ = false;
};

}  // namespace qevkit::onboarding
