#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/crew/store/company_profile_store.h"
#include "qevkit/crew/store/crew_store.h"
#include "qevkit/foundation/settings/language_setting.h"
#include "qevkit/onboarding/host/onboarding_engine_store.h"
#include "qevkit/onboarding/progress/onboarding_gate_store.h"
#include "qevkit/onboarding/script/onboarding_script.h"
#include "qevkit/review/seats/honest_state.h"
#include "qevkit/shared/settings/shared_settings.h"

namespace qevkit {
class L10n;
}

namespace qevkit::onboarding {

// One row of the projects scene, identified by its root.
struct OnboardingProject {
    std::string root;
    std::string name;
    bool watched = false;
    std::optional<HonestState::Kind> state;
    bool operator==(const OnboardingProject&) const = default;
};

// Everything the flow needs from its host application, in one record: the
// script, the stores it reads and writes, and the ports to the rest.
struct OnboardingHost {
    OnboardingScript script;
    OnboardingGateStore gate;
    crew::CompanyProfileStore profile;
    LanguageSetting language;
    std::function<std::vector<LanguageSetting::Selection>()> languagesOffered;
    SharedSettings shared;
    std::shared_ptr<OnboardingIvuPort> ivu;        // none: the assistant is not reachable
    std::shared_ptr<OnboardingEnginePort> engine;  // none: no engine choice recorded
    std::function<std::optional<std::vector<OnboardingProject>>()> projects;
    std::function<void(const std::string& folder)> watch;
    std::function<void()> addFolder;  // may be empty
    std::optional<std::string> suggestedName;
    std::string writtenBy;
    L10n* l10n = nullptr;  // where a new language choice is applied
    std::shared_ptr<const Clock> clock;

    // crew.json beside the company profile.
    crew::CrewStore crew() const { return crew::CrewStore::beside(profile.path()); }
};

}  // namespace qevkit::onboarding
