/*
 * Turns flow state into localized text by choosing translation keys and filling their
 * placeholders, and works out the sizes of the chrome's step dots. Every text function looks its
 * keys up through the L10n it is given, and counts go through wholeNumber so they follow the
 * active format locale. The scene and the app choose between key variants: vantorel has its own
 * welcome, assistant and finish keys, and any other app gets the qevPipeline keys.
 * OnboardingSteps::of builds the value that dots() reads, with a one-based current position.
 */
#include "qevkit/onboarding/flow/onboarding_words.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace qevkit::onboarding {

// The value is widened to int64 for the formatter, and the L10n's format locale sets the digit
// grouping.
std::string OnboardingWords::wholeNumber(const L10n& l10n, long long value) {
    return L10nFormat::number(static_cast<std::int64_t>(value), l10n.formatLocale());
}

// Each enumerator maps to its own key. The trailing empty return is reached only for a value
// outside the enum, so such a value yields an empty string.
std::string OnboardingWords::speak(const L10n& l10n, OnboardingSpeak speak) {
    switch (speak) {
        case OnboardingSpeak::silent: return l10n.t("qev.settings.ivu.speakWord.silent");
        case OnboardingSpeak::headlineOnly: return l10n.t("qev.settings.ivu.speakWord.headline");
        case OnboardingSpeak::fullFinding: return l10n.t("qev.settings.ivu.speakWord.full");
    }
    return {};
}

std::string OnboardingWords::speakDetail(const L10n& l10n, OnboardingSpeak speak) {
    switch (speak) {
        case OnboardingSpeak::silent: return l10n.t("qev.onboard.speech.silent.detail");
        case OnboardingSpeak::headlineOnly: return l10n.t("qev.onboard.speech.headline.detail");
        case OnboardingSpeak::fullFinding: return l10n.t("qev.onboard.speech.full.detail");
    }
    return {};
}

std::string OnboardingWords::mic(const L10n& l10n, OnboardingMic mic) {
    switch (mic) {
        case OnboardingMic::off: return l10n.t("qev.settings.ivu.mic.off");
        case OnboardingMic::pushToTalk: return l10n.t("qev.settings.ivu.mic.hold");
        case OnboardingMic::liveSession: return l10n.t("qev.settings.ivu.mic.live");
    }
    return {};
}

std::string OnboardingWords::defaultForm(const L10n& l10n, const std::string& name) {
    return l10n.t("qev.onboard.chrome.default", {{"name", name}});
}

// Only welcome and the assistant scene vary by app, and any app other than vantorel takes the
// qevPipeline keys.
std::string OnboardingWords::title(const L10n& l10n, OnboardingScene scene, OnboardingApp app, const std::string&) {
    const bool vl = app == OnboardingApp::vantorel;
    switch (scene) {
        case OnboardingScene::welcome:
            return l10n.t(vl ? "qev.onboard.welcome.vantorel.title" : "qev.onboard.welcome.qevPipeline.title");
        case OnboardingScene::ivu:
            return l10n.t(vl ? "qev.onboard.ivu.vantorel.title" : "qev.onboard.ivu.qevPipeline.title");
        case OnboardingScene::company: return l10n.t("qev.onboard.company.title");
        case OnboardingScene::projects: return l10n.t("qev.onboard.projects.title");
        case OnboardingScene::reviews: return l10n.t("qev.onboard.reviews.title");
        case OnboardingScene::crew: return l10n.t("qev.onboard.crew.title");
    }
    return {};
}

// Only the welcome lede fills a placeholder: count, formatted through wholeNumber. Every other
// scene returns fixed text.
std::string OnboardingWords::lede(const L10n& l10n, OnboardingScene scene, OnboardingApp app, std::size_t count) {
    const bool vl = app == OnboardingApp::vantorel;
    switch (scene) {
        case OnboardingScene::welcome:
            return l10n.t(vl ? "qev.onboard.steps.vantorelLede" : "qev.onboard.steps.qevPipelineLede",
                          {{"count", wholeNumber(l10n, static_cast<long long>(count))}});
        case OnboardingScene::ivu:
            return l10n.t(vl ? "qev.onboard.ivu.vantorel.lede" : "qev.onboard.ivu.qevPipeline.lede");
        case OnboardingScene::company: return l10n.t("qev.onboard.company.lede");
        case OnboardingScene::projects: return l10n.t("qev.onboard.projects.lede");
        case OnboardingScene::reviews: return l10n.t("qev.onboard.reviews.lede");
        case OnboardingScene::crew: return l10n.t("qev.onboard.crew.lede");
    }
    return {};
}

// Both numbers are formatted on their own, so current 2 with total 5 fills the two placeholders as
// 2 and 5 in the active locale's digits.
std::string OnboardingWords::stepOf(const L10n& l10n, std::size_t current, std::size_t total) {
    return l10n.t("qev.onboard.chrome.stepOf", {{"current", wholeNumber(l10n, static_cast<long long>(current))},
                                                {"total", wholeNumber(l10n, static_cast<long long>(total))}});
}

// Seat counts 10, 20 and 30 get their own description key, and any other value falls through to
// the s50 key. The size placeholder still shows the real count, so 25 seats reads as 25 with the
// s50 description.
std::string OnboardingWords::crewLine(const L10n& l10n, int seats) {
    const char* what = seats == 10   ? "qev.onboard.crew.size.s10"
                       : seats == 20 ? "qev.onboard.crew.size.s20"
                       : seats == 30 ? "qev.onboard.crew.size.s30"
                                     : "qev.onboard.crew.size.s50";
    return l10n.t("qev.onboard.crew.sizeLine", {{"size", wholeNumber(l10n, seats)}, {"what", l10n.t(what)}});
}

std::string OnboardingWords::finishTitle(const L10n& l10n, const std::string& ownerName) {
    // Trimming first means a name of only spaces gives the no-name title.
    const std::string name(UnicodeText::trimmed(ownerName));
    if (name.empty()) return l10n.t("qev.onboard.finish.titleNoName");
    return l10n.t("qev.onboard.finish.title", {{"name", name}});
}

std::string OnboardingWords::finishLede(const L10n& l10n, OnboardingApp app) {
    return l10n.t(app == OnboardingApp::vantorel ? "qev.onboard.finish.vantorel.lede"
                                                 : "qev.onboard.finish.qevPipeline.lede");
}

std::string OnboardingWords::finishOpen(const L10n& l10n, OnboardingApp app) {
    return l10n.t(app == OnboardingApp::vantorel ? "qev.onboard.finish.vantorel.open"
                                                 : "qev.onboard.finish.qevPipeline.open");
}

// companyName gets the name label and any other requirement gets the build label. Labels are
// joined with a comma and a space, so two requirements read as the name label, then the build
// label, in the items placeholder.
std::string OnboardingWords::stillNeeded(const L10n& l10n, const std::vector<OnboardingRequirement>& missing) {
    if (missing.empty()) return {};
    std::string items;
    for (OnboardingRequirement r : missing) {
        if (!items.empty()) items += ", ";
        items += l10n.t(r == OnboardingRequirement::companyName ? "qev.onboard.company.name.label"
                                                                : "qev.onboard.company.build.label");
    }
    return l10n.t("qev.onboard.chrome.stillNeeded", {{"items", items}});
}

// The current dot is 32 wide at 0.8 opacity, earlier dots are 6 wide at 0.4, and later ones are 6
// wide at 0.12. For current 2 and total 4 this gives {6,0.4}, {32,0.8}, {6,0.12}, {6,0.12}. With
// current 0, no dot is marked and every dot is at 0.12.
std::vector<OnboardingSteps::Dot> OnboardingSteps::dots() const {
    std::vector<Dot> out;
    for (std::size_t i = 0; i < total; ++i) {
        const bool here = i + 1 == current;
        out.push_back({here ? 32.0 : 6.0, here ? 0.8 : (i + 1 < current ? 0.4 : 0.12)});
    }
    return out;
}

// A script number of 0 is shown as step 1, so the counter from this path starts at one.
OnboardingSteps OnboardingSteps::of(const OnboardingScript& script, OnboardingScene scene) {
    return {script.number(scene) == 0 ? 1 : script.number(scene), script.stepCount()};
}

}  // namespace qevkit::onboarding
