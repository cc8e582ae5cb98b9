#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/onboarding/script/onboarding_ivu_values.h"

namespace ivukit {

class IvuCasting;
class IvuVoiceRuntime;

using OnboardingVoiceLine = qevkit::onboarding::OnboardingVoiceLine;
using OnboardingPersona = qevkit::onboarding::OnboardingPersona;

// The assistant's side of the first-run flow: the shipped personas, the
// current settings as the flow's values, and the flow's answers written
// back through the voice runtime. The runtime is asked for afresh at every
// call; without one the assistant's voice is not available. GUI thread.
class IvuOnboardingPort final : public qevkit::onboarding::OnboardingIvuPort {
public:
    using RuntimeProvider = std::function<IvuVoiceRuntime*()>;

    IvuOnboardingPort(RuntimeProvider runtime, std::shared_ptr<IvuCasting> casting, std::string hostDefaultId);

    // In table order; empty when the shipped table does not load.
    std::vector<OnboardingPersona> personas(const qevkit::L10n& l10n) const;
    std::vector<OnboardingPersona> personas() const override { return personas(qevkit::L10n::shared()); }
    const std::string& defaultPersonaId() const override { return hostDefaultId_; }
    const std::shared_ptr<IvuCasting>& casting() const { return casting_; }

    qevkit::onboarding::OnboardingIvuValues values() const override;
    bool readable() const override;
    // Only the fields that differ are written; a persona of none never
    // clears the stored one; an unreadable settings file is never written.
    void apply(const qevkit::onboarding::OnboardingIvuValues& values) override;
    void stopHearing() override;

    // None for a voice the catalogue lacks. A language without a name in the
    // voice words shows its code.
    static std::optional<OnboardingVoiceLine> line(std::string_view voiceId,
                                                   const qevkit::L10n& l10n = qevkit::L10n::shared());

private:
    RuntimeProvider runtime_;
    std::shared_ptr<IvuCasting> casting_;
    std::string hostDefaultId_;
};

}  // namespace ivukit
