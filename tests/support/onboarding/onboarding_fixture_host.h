/*
 * Builds a first-run flow host for tests: make wires a real OnboardingHost to stores in the test's
 * support folder, with a manual clock fixed at kNow. The host's project-list, watch and
 * settings-opening callbacks land in this struct's fields, so a test sets projectRows before and
 * inspects watched and settingsOpened after.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qevkit/onboarding/flow/onboarding_flow_model.h"
#include "support/test_clock.h"
#include "support/test_env.h"

namespace testsupport {

// A first-run flow over the real stores in the test's temporary support
// folder, with the host's project list and watch calls recorded.
struct OnboardingFixtureHost {
    // Taken from the current test environment when the struct is built, not when make runs.
    std::string support = TestEnv::current().paths.supportFolder;
    std::vector<std::string> watched;
    // nullopt and an empty list stay distinct: the callback returns the field as it is.
    std::optional<std::vector<qevkit::onboarding::OnboardingProject>> projectRows;
    std::vector<std::string> settingsOpened;

    // The callbacks capture `this`, so the fixture must outlive the returned host and stay where
    // it is while the host is used.
    qevkit::onboarding::OnboardingHost make() {
        using namespace qevkit;
        using namespace qevkit::onboarding;
        // One clock is shared by both settings objects and the engine store, so they all see the
        // same time.
        auto clock = std::make_shared<ManualClock>(kNow);
        OnboardingHost host{
            OnboardingScript::vantorel(),
            OnboardingGateStore(OnboardingGateStore::defaultPath(OnboardingApp::vantorel, support),
                                OnboardingApp::vantorel, L10n::shared()),
            crew::CompanyProfileStore(crew::CompanyProfileStore::defaultPath(support)),
            LanguageSetting(SharedLanguage::inSupportFolder(support), [] { return std::vector<std::string>{"en"}; }),
            {},
            SharedSettings::inSupportFolder(support, clock),
            nullptr,
            std::make_shared<OnboardingEngineStore>(
                SharedSettings::inSupportFolder(support, clock), "onboarding",
                [this] { settingsOpened.push_back("engine"); }, clock),
            [this] { return projectRows; },
            [this](const std::string& folder) { watched.push_back(folder); },
            {},
            std::nullopt,
            "onboarding",
            nullptr,
            clock};
        return host;
    }
};

}  // namespace testsupport
