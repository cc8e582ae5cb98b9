/*
 * Maps each first-run scene to the answers it asks, turns stored scene names back into scenes, and
 * fixes the scene order of each host application. Each script is a function-local static built
 * once and handed out by reference. index, number and asked all walk its scenes in order. problems
 * checks a scene list against the script rules: not empty, at most kCeiling scenes, welcome first
 * and no scene twice. missing names the blank required answers, and only the company scene has
 * any.
 */
#include "qevkit/onboarding/script/onboarding_script.h"

#include <algorithm>

#include "qevkit/foundation/core/unicode_text.h"

namespace qevkit::onboarding {
namespace {

using A = OnboardingAnswer;
// Constant arrays, so the spans that asks returns over them stay valid for the whole run; the
// order inside an array is the order the scene asks.
constexpr A kWelcomeAsks[] = {A::language};
constexpr A kIvuAsks[] = {A::persona, A::speak, A::microphone};
constexpr A kCompanyAsks[] = {A::companyName, A::whatYouBuild};
constexpr A kProjectsAsks[] = {A::watch};
constexpr A kReviewsAsks[] = {A::engine};
constexpr A kCrewAsks[] = {A::crewSize};

}  // namespace

std::span<const OnboardingAnswer> asks(OnboardingScene scene) {
    switch (scene) {
        case OnboardingScene::welcome: return kWelcomeAsks;
        case OnboardingScene::ivu: return kIvuAsks;
        case OnboardingScene::company: return kCompanyAsks;
        case OnboardingScene::projects: return kProjectsAsks;
        case OnboardingScene::reviews: return kReviewsAsks;
        case OnboardingScene::crew: return kCrewAsks;
    }
    // Reached only for a value outside the named members, which gets an empty span.
    return {};
}

// Current names are tried first through the scene name table. "language" then maps to welcome, and
// "answers", "speech" or "microphone" map to ivu. Any other string, the empty one included, gives
// nullopt; for example, "speech" resolves to ivu.
std::optional<OnboardingScene> resolvingStoredScene(std::string_view stored) {
    if (auto scene = fromRawValue<OnboardingScene>(stored)) return scene;
    if (stored == "language") return OnboardingScene::welcome;
    if (stored == "answers" || stored == "speech" || stored == "microphone") return OnboardingScene::ivu;
    return std::nullopt;
}

const OnboardingScript& OnboardingScript::vantorel() {
    using S = OnboardingScene;
    // Both scripts hold the same six scenes: vantorel asks ivu fifth, after reviews, while
    // qevPipeline asks it second, right after welcome.
    static const OnboardingScript script{OnboardingApp::vantorel,
                                         {S::welcome, S::company, S::projects, S::reviews, S::ivu, S::crew}};
    return script;
}

const OnboardingScript& OnboardingScript::qevPipeline() {
    using S = OnboardingScene;
    static const OnboardingScript script{OnboardingApp::qevPipeline,
                                         {S::welcome, S::ivu, S::company, S::projects, S::reviews, S::crew}};
    return script;
}

const OnboardingScript& OnboardingScript::script(OnboardingApp app) {
    // Any app other than vantorel gets the qevPipeline script.
    return app == OnboardingApp::vantorel ? vantorel() : qevPipeline();
}

std::optional<std::size_t> OnboardingScript::index(OnboardingScene scene) const {
    auto it = std::find(scenes.begin(), scenes.end(), scene);
    if (it == scenes.end()) return std::nullopt;
    return static_cast<std::size_t>(it - scenes.begin());
}

std::size_t OnboardingScript::number(OnboardingScene scene) const {
    const auto i = index(scene);
    // Example: in vantorel, ivu sits at index 4, so its number is 5; a scene the script lacks has
    // no index and gets 0.
    return i ? *i + 1 : 0;
}

// Concatenates each scene's asks in scene order, so vantorel yields language, companyName,
// whatYouBuild, watch, engine, persona, speak, microphone, crewSize.
std::vector<OnboardingAnswer> OnboardingScript::asked() const {
    std::vector<OnboardingAnswer> out;
    for (OnboardingScene s : scenes) {
        const auto a = asks(s);
        out.insert(out.end(), a.begin(), a.end());
    }
    return out;
}

std::vector<OnboardingScript::Problem> OnboardingScript::problems(std::span<const OnboardingScene> list) {
    using K = Problem::Kind;
    // An empty list reports empty alone, since the welcome check needs a front element.
    if (list.empty()) return {Problem{K::empty}};
    std::vector<Problem> out;
    // Every rule is checked and all problems are collected. The count keeps the real size, so
    // eight scenes give overCeiling with count 8.
    if (list.size() > kCeiling) out.push_back(Problem{K::overCeiling, list.size()});
    if (list.front() != OnboardingScene::welcome) out.push_back(Problem{K::welcomeNotFirst});
    std::set<OnboardingScene> seen;
    for (OnboardingScene s : list) {
        // The insert fails only on a repeat. The find against out reports each repeated scene
        // once, even when it appears three times.
        if (seen.insert(s).second) continue;
        const Problem repeated{K::repeated, 0, s};
        if (std::find(out.begin(), out.end(), repeated) == out.end()) out.push_back(repeated);
    }
    return out;
}

std::vector<OnboardingRequirement> missing(OnboardingScene scene, const OnboardingAnswers& answers) {
    // Only company has required answers; every other scene gives an empty list.
    if (scene != OnboardingScene::company) return {};
    std::vector<OnboardingRequirement> out;
    // Trimmed, so a name of only spaces counts as blank; companyName is always listed before
    // whatYouBuild.
    if (UnicodeText::trimmed(answers.companyName).empty()) out.push_back(OnboardingRequirement::companyName);
    if (UnicodeText::trimmed(answers.whatYouBuild).empty()) out.push_back(OnboardingRequirement::whatYouBuild);
    return out;
}

}  // namespace qevkit::onboarding
