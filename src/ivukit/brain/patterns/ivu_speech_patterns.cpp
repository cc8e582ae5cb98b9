/*
 * Connects speech-register learning and reply voicing to the assistant's folder. The Hooks reread
 * the settings file on every call, so a change there applies from the next turn. learn feeds a
 * user turn to a learner built over the pattern store. voiced loads the profile only while speech
 * patterns are on, then hands everything to the static voiced, which mirrors the line into the
 * user's register and, when an explicit voice is set, flavours it using the severity read from the
 * whole reply.
 */
#include "ivukit/brain/patterns/ivu_speech_patterns.h"

#include "ivukit/wording/speech/ivu_register_mirror.h"
#include "ivukit/wording/words/ivu_word_tests.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace ivukit {

IvuSpeechPatterns::Hooks::Hooks(const std::string& assistantFolder)
    : settings(assistantFolder), store(assistantFolder + "/" + std::string(storeFileName)) {}

void IvuSpeechPatterns::Hooks::learn(const std::string& turn, IvuSpeechPatternLearner::Source source) const {
    // When speech patterns are off, nothing is learned; with no slang library the learner gets
    // empty term lists for the active locale.
    if (!settings.load().first.speechPatternsOn()) return;
    const IvuSlangLibrary::Terms terms = slang ? slang->terms(language().activeLocale()) : IvuSlangLibrary::Terms{};
    const IvuSpeechPatternLearner learner(store, terms.slang, terms.explicitTerms);
    learner.observe(turn, source, now ? now() : Clock::now());
}

std::string IvuSpeechPatterns::Hooks::voiced(const std::string& line, const std::vector<std::string>& all,
                                             const std::string& seed) const {
    const IvuSettings current = settings.load().first;
    const bool speechOn = current.speechPatternsOn();
    const std::optional<IvuSpeechProfile> profile = speechOn ? store.load() : std::nullopt;
    return IvuSpeechPatterns::voiced(line, all, seed, profile, speechOn, current.explicitLanguage, voice.get(),
                                     language());
}

std::string IvuSpeechPatterns::voiced(const std::string& line, const std::vector<std::string>& all,
                                      const std::string& seed, const std::optional<IvuSpeechProfile>& profile,
                                      bool speechOn, std::optional<bool> explicitChosen, const IvuExplicitVoice* voice,
                                      const qevkit::L10n& l10n) {
    const AppLocale language = l10n.activeLocale();
    const std::string mirrored = IvuRegisterMirror::mirror(line, profile, std::nullopt, speechOn, language);
    if (!voice) return mirrored;
    // Severity comes from all lines of the reply, not just this one, so every line of one reply
    // gets the same grade.
    return voice->flavour(mirrored, IvuExplicitSurface::chat, severity(all, l10n), std::nullopt, explicitChosen, seed,
                          language);
}

std::optional<std::string> IvuSpeechPatterns::severity(const std::vector<std::string>& lines,
                                                       const qevkit::L10n& l10n) {
    std::string text;
    for (const std::string& l : lines) text += (text.empty() ? "" : " ") + l;
    // Critical or high is checked first, so a reply that names both a severity and not measured is
    // graded HIGH.
    if (IvuHonestyGate::containsWord(text, "CRITICAL", true) || IvuHonestyGate::containsWord(text, "HIGH", true))
        return "HIGH";
    const std::string lower = qevkit::UnicodeText::lowercased(text);
    const std::string localised = qevkit::UnicodeText::lowercased(l10n.t("qev.honest.notMeasured"));
    // The empty check matters: finding an empty string succeeds at position 0, so an empty
    // catalogue entry would mark every reply unmeasured. The English literal is searched in the
    // original text.
    if ((!localised.empty() && lower.find(localised) != std::string::npos) ||
        text.find("not measured") != std::string::npos)
        return "UNMEASURED";
    return std::nullopt;
}

std::string IvuSpeechPatterns::progressLine(const IvuSpeechPatternStore& store, const qevkit::L10n& l10n) {
    const std::optional<IvuSpeechProfile> profile = store.load();
    // The same test as samples >= minSamples.
    if (profile && profile->samples > IvuSpeechProfile::minSamples - 1)
        return l10n.t("qev.ivu.speech.learned", {{"count", std::to_string(profile->samples)}});
    return l10n.t("qev.ivu.speech.notEnough", {{"min", std::to_string(IvuSpeechProfile::minSamples)}});
}

}  // namespace ivukit
