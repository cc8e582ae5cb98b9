#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/crew/store/company_profile.h"
#include "qevkit/foundation/core/name_table.h"
#include "qevkit/foundation/settings/ivu_response_length.h"
#include "qevkit/foundation/settings/language_setting.h"
#include "qevkit/onboarding/script/onboarding_ivu_values.h"

namespace qevkit::onboarding {

// The host applications one first-run flow serves.
enum class OnboardingApp { vantorel, qevPipeline };
inline constexpr EnumName<OnboardingApp> kOnboardingAppNames[] = {{OnboardingApp::vantorel, "vantorel"},
                                                                  {OnboardingApp::qevPipeline, "qevPipeline"}};
constexpr std::span<const EnumName<OnboardingApp>> enumNames(OnboardingApp) { return kOnboardingAppNames; }
static_assert(isNameTable(kOnboardingAppNames));

enum class OnboardingScene { welcome, ivu, company, projects, reviews, crew };
inline constexpr EnumName<OnboardingScene> kOnboardingSceneNames[] = {
    {OnboardingScene::welcome, "welcome"}, {OnboardingScene::ivu, "ivu"},
    {OnboardingScene::company, "company"}, {OnboardingScene::projects, "projects"},
    {OnboardingScene::reviews, "reviews"}, {OnboardingScene::crew, "crew"}};
constexpr std::span<const EnumName<OnboardingScene>> enumNames(OnboardingScene) { return kOnboardingSceneNames; }
static_assert(isNameTable(kOnboardingSceneNames));

enum class OnboardingAnswer {
    ownerName,
    ownerRole,
    shape,
    language,
    persona,
    companyName,
    whatYouBuild,
    stack,
    watch,
    engine,
    responseLength,
    speak,
    quietHours,
    callAwareness,
    microphone,
    crewSize
};

// The answers a scene asks, in order.
std::span<const OnboardingAnswer> asks(OnboardingScene scene);
// A stored scene name, also the names earlier versions stored.
std::optional<OnboardingScene> resolvingStoredScene(std::string_view stored);

// The engine the reviews run on: a local model server over the loopback, or
// a cloud provider with the user's own key (entered in the settings, never
// in the flow).
enum class OnboardingEngine { local, ownKey };
inline constexpr EnumName<OnboardingEngine> kOnboardingEngineNames[] = {{OnboardingEngine::local, "local"},
                                                                        {OnboardingEngine::ownKey, "ownKey"}};
constexpr std::span<const EnumName<OnboardingEngine>> enumNames(OnboardingEngine) { return kOnboardingEngineNames; }
static_assert(isNameTable(kOnboardingEngineNames));

enum class OnboardingRequirement { companyName, whatYouBuild };

// One run's answers, compared field by field.
struct OnboardingAnswers {
    std::string ownerName;
    std::optional<crew::CompanyProfile::Role> ownerRole;
    std::optional<crew::CompanyProfile::Shape> shape;
    std::string companyName;
    std::string whatYouBuild;
    std::vector<std::string> stack;
    LanguageSetting::Selection language = LanguageSetting::Selection::matchThisMac();
    std::optional<OnboardingIvuValues> ivu;
    IvuResponseLength length = IvuResponseLength::medium;
    OnboardingEngine engine = OnboardingEngine::local;
    int crewSize = 10;  // a seat count
    std::uint32_t crewRerolls = 0;
    std::set<std::string> toWatch;
    bool operator==(const OnboardingAnswers&) const = default;
};

// The scene order of one application.
struct OnboardingScript {
    static constexpr std::size_t kCeiling = 7;

    OnboardingApp app = OnboardingApp::vantorel;
    std::vector<OnboardingScene> scenes;
    bool operator==(const OnboardingScript&) const = default;

    static const OnboardingScript& vantorel();
    static const OnboardingScript& qevPipeline();
    static const OnboardingScript& script(OnboardingApp app);

    std::size_t stepCount() const { return scenes.size(); }
    // The last scene; welcome for a script without scenes.
    OnboardingScene finalScene() const { return scenes.empty() ? OnboardingScene::welcome : scenes.back(); }
    std::optional<std::size_t> index(OnboardingScene scene) const;
    // One-based; 0 when the script lacks the scene.
    std::size_t number(OnboardingScene scene) const;
    std::vector<OnboardingAnswer> asked() const;

    struct Problem {
        enum class Kind { overCeiling, repeated, empty, welcomeNotFirst };
        Kind kind;
        std::size_t count = 0;                             // overCeiling
        OnboardingScene scene = OnboardingScene::welcome;  // repeated
        bool operator==(const Problem&) const = default;
    };
    static std::vector<Problem> problems(std::span<const OnboardingScene> scenes);
};

// The required answers of a scene that are still blank (trimmed).
std::vector<OnboardingRequirement> missing(OnboardingScene scene, const OnboardingAnswers& answers);

}  // namespace qevkit::onboarding
